// terrafold: the desktop tool on Windows. One dialog over one Workspace:
// read a matrix, adjust the seven fields, and write the map file set or the
// editable bitmap, or convert a retouched bitmap back into the matrix. The
// dialog lives in the terrafold_ui library, so that the UI tests drive the
// same dialog this program runs.
#include <windows.h>
// commctrl.h builds on the types windows.h declares.
#include <commctrl.h>

#include <cstdlib>

#include "ui/terrafold_app.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
    // The manifest asks for the version 6 controls; they are registered here.
    INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
    terrafold::ui::theApp.InitInstance();
    return EXIT_SUCCESS;
}
