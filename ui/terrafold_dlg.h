#pragma once

#include <string>

#include "core/map_files.h"
#include "core/workspace.h"
#include "ui/dialog_core/template_dialog.h"
#include "ui/dialog_services.h"

namespace terrafold::ui {

// The tool's one window: six numeric fields and a check box that hold a
// textual copy of the Workspace's dialog fields, and five command buttons.
// Each command runs to its end inside its click handler.
class CTerrafoldDlg : public TemplateDialog {
public:
    CTerrafoldDlg(Workspace& workspace, DialogServices services, TemplateDialog* owner = nullptr);

protected:
    void DoDataExchange(DataExchange& exchange) override;
    bool OnInitDialog() override;
    void OnSysCommand(unsigned commandId, long parameter) override;

private:
    void connectMessageMap();

    // "Read DEM Matrix ( signed integer 16 bit )"
    void OnReadDemMatrix();

    // The four commands that write files, in ui/command_frames.cpp.
    // "Save Map files ( map.bmp + scenery.cfg )"
    void OnSaveMapFilesCfg();
    // "Save Map files ( dtm.bmp + scenery.ini )"
    void OnSaveMapFilesIni();
    // "Save Editable Bitmap"
    void OnSaveEditableBitmap();
    // "Convert Bitmap into Matrix"
    void OnConvertBitmapIntoMatrix();

    void saveMapFiles(MapLayout layout);
    // A beep, then `title` in the title bar: how a command tells where it is.
    void beepAndShow(const std::string& title);

    Workspace& workspace_;
    DialogServices services_;
};

}  // namespace terrafold::ui
