/*
 * Shows warnings as Qt message boxes through one shared instance.
 */
#include "ui/platform/message_boxes.h"

#include <QMessageBox>

namespace terrafold::platform {

void QtMessageBoxes::exclamation(QWidget& owner, const QString& caption, const QString& text)
{
    QMessageBox box(QMessageBox::Warning, caption, text, QMessageBox::Ok, &owner);
    box.exec();
}

MessageBoxes& systemMessageBoxes()
{
    // Built on the first call, then handed to every later caller.
    static QtMessageBoxes boxes;
    return boxes;
}

}  // namespace terrafold::platform
