#include <cstdlib>

#include <QApplication>

#include "ui/terrafold_app.h"

int main(int, char** argv)
{
    // The tool takes no options: Qt is shown the program's name alone, so no
    // argument can change how it runs. The message boxes take the title of
    // the application from the executable's name.
    int qtArgumentCount = 1;
    QApplication application(qtArgumentCount, argv);
    terrafold::ui::theApp.InitInstance();
    return EXIT_SUCCESS;
}
