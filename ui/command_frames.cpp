// The frames of the four commands that write files: the exchange, the beeps
// and the title texts around each operation. Every failure ends a command
// silently; the title tells how far it got.
#include <optional>
#include <string>

#include "core/editable_export.h"
#include "core/editable_import.h"
#include "core/map_files.h"
#include "ui/dialog_core/file_to_open.h"
#include "ui/file_choosers.h"
#include "ui/terrafold_dlg.h"

namespace terrafold::ui {

namespace {

const std::string kPleaseWait = "Please wait...";
const std::string kDone = "Done !";

}  // namespace

void CTerrafoldDlg::beepAndShow(const std::string& title)
{
    services_.beeper.beep();
    services_.title.set(nativeWindow(), title);
}

void CTerrafoldDlg::OnSaveMapFilesCfg() { saveMapFiles(MapLayout::cfg); }

void CTerrafoldDlg::OnSaveMapFilesIni() { saveMapFiles(MapLayout::ini); }

// The exchange's result is not looked at: a refused field has shown its
// message, and the command goes on with the values it left. The command
// ends the same way whether or not the descriptor was written.
void CTerrafoldDlg::saveMapFiles(MapLayout layout)
{
    UpdateData(true);
    beepAndShow(kPleaseWait);
    if (!writeMapFiles(workspace_, layout).bitmap) return;
    beepAndShow(kDone);
}

void CTerrafoldDlg::OnSaveEditableBitmap()
{
    UpdateData(true);
    beepAndShow(kPleaseWait);
    if (!exportEditableBitmap(workspace_)) return;
    beepAndShow(kDone);
}

// No exchange: the conversion uses the sizes of the last exchange or load,
// not what has been typed since. The chosen name is the command's own and
// never reaches the Workspace. The first beep and title come from the
// import once both files are open, so a file that does not open ends the
// command with no sign at all; a bitmap refused after that leaves
// "Please wait...".
void CTerrafoldDlg::OnConvertBitmapIntoMatrix()
{
    std::optional<std::string> bitmapName = chooseFileToOpen(services_.chooser, &nativeWindow(), kBitmapChooser);
    if (!bitmapName) return;
    if (!importEditableBitmap(*bitmapName, workspace_, [this] { beepAndShow(kPleaseWait); })) return;
    beepAndShow(kDone);
}

}  // namespace terrafold::ui
