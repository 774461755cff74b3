#pragma once

namespace terrafold::ui {

// The application: it runs the main dialog once and then lets the process
// end. It reads no command line, settings or environment of its own, so
// every run starts from the start values.
class CTerrafoldApp {
public:
    // Runs the main dialog modally on a fresh Workspace. Returns false: there
    // is nothing left to run once the dialog has closed.
    bool InitInstance();
};

// The one application object.
extern CTerrafoldApp theApp;

}  // namespace terrafold::ui
