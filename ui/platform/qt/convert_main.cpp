// terrafold-convert: the convert window on Linux. Elevation rasters in, the
// tool's matrix out, through the conversion module terrafold-cli's convert
// loads; the window and its logic live in terrafold_convert_ui, so that the
// UI tests drive the same window this program runs.
#include <QApplication>
#include <cstdlib>

#include "dem/conversion_module_loader.h"
#include "terrafold_version.h"
#include "ui/convert_dlg.h"
#include "ui/platform/application_name.h"
#include "ui/platform/message_boxes.h"
#include "ui/platform/qt/application_name.h"
#include "ui/platform/qt/files_chooser.h"
#include "ui/platform/qt/questions.h"

int main(int, char** argv)
{
    // Like the main tool, the window takes no options.
    int qtArgumentCount = 1;
    QApplication application(qtArgumentCount, argv);
    terrafold::platform::nameApplicationAfterExecutable();
    QGuiApplication::setDesktopFileName(QStringLiteral(TERRAFOLD_CONVERT_APP_ID));

    auto module = terrafold::dem::loadConversionModule();
    if (!module) {
        QWidget noOwner;
        terrafold::platform::systemMessageBoxes().exclamation(
            noOwner, terrafold::platform::applicationName(),
            "convert: cannot load the GDAL reader (" + module.problem + ")");
        return EXIT_FAILURE;
    }
    terrafold::platform::QtFilesChooser chooser;
    terrafold::platform::QtQuestions questions;
    terrafold::ui::ConvertServices services{
        chooser, terrafold::platform::systemMessageBoxes(), questions, {module.convert, module.describe}};
    terrafold::ui::CConvertDlg dialog(services);
    dialog.DoModal();
    return EXIT_SUCCESS;
}
