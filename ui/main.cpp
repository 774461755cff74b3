#include <cstdlib>

#include <QApplication>

#include "terrafold_version.h"
#include "ui/terrafold_app.h"

int main(int, char** argv)
{
    // The tool takes no options: Qt is shown the program's name alone, so no
    // argument can change how it runs. The message boxes take the title of
    // the application from the executable's name.
    int qtArgumentCount = 1;
    QApplication application(qtArgumentCount, argv);
    // Wayland compositors match the window to its desktop entry, and so to
    // its icon, by this name.
    QGuiApplication::setDesktopFileName(QStringLiteral(TERRAFOLD_APP_ID));
    terrafold::ui::theApp.InitInstance();
    return EXIT_SUCCESS;
}
