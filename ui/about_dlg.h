#pragma once

#include "ui/platform/template_dialog.h"

namespace terrafold::ui {

// The About box: the icon, the program's name and version, and OK. It
// holds and exchanges nothing.
class CAboutDlg : public platform::TemplateDialog {
public:
    // Opens centred over `owner`, which takes no input while the box is open.
    explicit CAboutDlg(platform::TemplateDialog* owner = nullptr);
};

}  // namespace terrafold::ui
