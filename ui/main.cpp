#include <cstdlib>

#include <QApplication>

#include "terrafold_version.h"
#include "ui/platform/application_name.h"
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
