// terrafold-convert: the convert window on Windows. Elevation rasters in,
// the tool's matrix out, through the conversion module terrafold-cli's
// convert loads from beside the programs; the window and its logic live in
// terrafold_convert_ui, so that the UI tests drive the same window this
// program runs.
#include <windows.h>

#include <cstdlib>
#include <string>

#include "dem/conversion_module_loader.h"
#include "ui/convert_dlg.h"
#include "ui/platform/application_name.h"
#include "ui/platform/win32/files_chooser.h"
#include "ui/platform/win32/message_boxes.h"
#include "ui/platform/win32/questions.h"
#include "ui/platform/win32/utf16.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
    auto module = terrafold::dem::loadConversionModule();
    if (!module) {
        // No window is up yet to own the box.
        std::string text = "convert: cannot load the GDAL reader (" + module.problem + ")";
        MessageBoxW(nullptr, terrafold::platform::utf16FromUtf8(text).c_str(),
                    terrafold::platform::utf16FromUtf8(terrafold::platform::applicationName()).c_str(),
                    MB_OK | MB_ICONEXCLAMATION);
        return EXIT_FAILURE;
    }
    terrafold::platform::Win32FilesChooser chooser;
    terrafold::platform::Win32Questions questions;
    terrafold::ui::ConvertServices services{
        chooser, terrafold::platform::systemMessageBoxes(), questions, {module.convert, module.describe}};
    terrafold::ui::CConvertDlg dialog(services);
    dialog.DoModal();
    return EXIT_SUCCESS;
}
