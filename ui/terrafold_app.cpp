#include "ui/terrafold_app.h"

#include "core/workspace.h"
#include "platform_layer/desktop_services.h"
#include "ui/terrafold_dlg.h"

namespace terrafold::ui {

CTerrafoldApp theApp;

bool CTerrafoldApp::InitInstance()
{
    Workspace workspace;
    platform::DesktopServices desktop;
    CTerrafoldDlg dialog(workspace, desktop.services());
    dialog.DoModal();
    return false;
}

}  // namespace terrafold::ui
