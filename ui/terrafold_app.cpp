/*
 * Runs the main dialog once, on state that lasts only for that run.
 */
#include "ui/terrafold_app.h"

#include <memory>

#include "core/workspace.h"
#include "ui/terrafold_dlg.h"

namespace terrafold::ui {

CTerrafoldApp theApp;

bool CTerrafoldApp::InitInstance()
{
    // The dialog keeps a reference to this, so it is declared first and destroyed after the
    // dialog.
    Workspace workspace;
    std::unique_ptr<platform::Beeper> tone = platform::makeSystemBeeper();
    CTerrafoldDlg dialog(workspace, {platform::systemFileChooser(), platform::systemMessageBoxes(), *tone,
                                     platform::systemWindowTitle()});
    // The result is dropped: a dialog that could not be made (-1) ends the run just as a closed
    // one does.
    dialog.DoModal();
    return false;
}

}  // namespace terrafold::ui
