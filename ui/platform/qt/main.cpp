// terrafold: the desktop tool on Linux. One dialog over one Workspace: read a
// matrix, adjust the seven fields, and write the map file set or the
// editable bitmap, or convert a retouched bitmap back into the matrix. The
// dialog and its small platform layer live in the terrafold_ui library, so
// that the UI tests drive the same dialog this program runs.
#include <QApplication>
#include <cstdlib>

#include "terrafold_version.h"
#include "ui/platform/qt/application_name.h"
#include "ui/terrafold_app.h"

int main(int, char** argv)
{
    // The tool takes no options: Qt is shown the program's name alone, so no
    // argument can change how it runs.
    int qtArgumentCount = 1;
    QApplication application(qtArgumentCount, argv);
    terrafold::platform::nameApplicationAfterExecutable();
    // Wayland compositors match the window to its desktop entry, and so to
    // its icon, by this name.
    QGuiApplication::setDesktopFileName(QStringLiteral(TERRAFOLD_APP_ID));
    terrafold::ui::theApp.InitInstance();
    return EXIT_SUCCESS;
}
