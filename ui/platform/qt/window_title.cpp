#include "ui/platform/qt/window_title.h"

#include <QCoreApplication>
#include <QWidget>

namespace terrafold::platform {

void QtWindowTitle::set(QWidget& window, const std::string& title)
{
    window.setWindowTitle(QString::fromStdString(title));
    // A command runs to its end without returning to the event loop; the
    // title must reach the window manager now, not when the command is over.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

WindowTitle& systemWindowTitle()
{
    static QtWindowTitle title;
    return title;
}

}  // namespace terrafold::platform
