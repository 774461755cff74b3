#include "ui/terrafold_dlg.h"

#include "core/matrix_loading.h"
#include "platform_layer/system_menu.h"
#include "ui/about_dlg.h"
#include "ui/dialog_core/data_exchange.h"
#include "ui/dialog_core/file_to_open.h"
#include "ui/file_choosers.h"
#include "ui/platform/string_table.h"
#include "ui/platform/system_commands.h"
#include "ui/resource_ids.h"

namespace terrafold::ui {

static_assert(kMaxBareNameLength == Workspace::kMaxFileNameLength, "a chosen name must fit matrixFileName");

CTerrafoldDlg::CTerrafoldDlg(Workspace& workspace, DialogServices services, TemplateDialog* owner)
    : TemplateDialog(kMainDialogTemplate, services.messageBoxes, owner),
      workspace_(workspace),
      services_(services)
{
    connectMessageMap();
}

void CTerrafoldDlg::connectMessageMap()
{
    onClicked(kReadMatrixButton, [this] { OnReadDemMatrix(); });
    onClicked(kSaveMapCfgButton, [this] { OnSaveMapFilesCfg(); });
    onClicked(kSaveEditableButton, [this] { OnSaveEditableBitmap(); });
    onClicked(kConvertBitmapButton, [this] { OnConvertBitmapIntoMatrix(); });
    onClicked(kSaveMapIniButton, [this] { OnSaveMapFilesIni(); });
}

// The order matters: a refused field stops the exchange, and every field
// after it keeps its value.
void CTerrafoldDlg::DoDataExchange(DataExchange& exchange)
{
    exchange.floatText(kScaleEdit, workspace_.scale);
    exchange.floatText(kHeightMaxEdit, workspace_.heightMax);
    exchange.floatText(kHeightMinEdit, workspace_.heightMin);
    exchange.floatText(kOffsetEdit, workspace_.offset);
    exchange.integerText(kColumnsEdit, workspace_.columns);
    exchange.integerText(kRowsEdit, workspace_.rows);
    exchange.check(kGreyscaleCheckBox, workspace_.greyscale);
}

bool CTerrafoldDlg::OnInitDialog()
{
    TemplateDialog::OnInitDialog();

    if (platform::SystemMenu* menu = GetSystemMenu()) {
        std::string aboutItem = platform::loadString(kAboutItemString);
        if (!aboutItem.empty()) {
            menu->AppendSeparator();
            menu->AppendString(kAboutCommand, aboutItem);
        }
    }
    // One 32 x 32 picture serves as both the big and the small icon.
    setIconResource(kApplicationIcon);
    return true;
}

void CTerrafoldDlg::OnSysCommand(unsigned commandId, long parameter)
{
    if ((commandId & platform::kSystemCommandMask) != kAboutCommand) {
        TemplateDialog::OnSysCommand(commandId, parameter);
        return;
    }
    CAboutDlg about(this);
    about.DoModal();
}

// No exchange comes before the load: whatever was typed since the last
// exchange gives way to the Workspace values the load leaves.
void CTerrafoldDlg::OnReadDemMatrix()
{
    std::optional<std::string> name = chooseFileToOpen(services_.chooser, &nativeWindow(), kMatrixChooser);
    if (!name) return;
    workspace_.matrixFileName = *name;
    // A failed load is told only by the fields: it still derives scale from
    // the height range, and the exchange shows whatever the Workspace holds.
    loadMatrix(workspace_);
    UpdateData(false);
}

}  // namespace terrafold::ui
