/*
 * Shows a warning box with one OK button, holding the caller in a nested event loop until it
 * closes.
 */
#include "ui/platform/qt/message_boxes.h"

#include <QMessageBox>

namespace terrafold::platform {

void QtMessageBoxes::exclamation(QWidget& owner, const std::string& caption, const std::string& text)
{
    QMessageBox box(QMessageBox::Warning, QString::fromStdString(caption), QString::fromStdString(text),
                    QMessageBox::Ok, &owner);
    box.exec();
}

MessageBoxes& systemMessageBoxes()
{
    // Built on the first call, then shared.
    static QtMessageBoxes boxes;
    return boxes;
}

}  // namespace terrafold::platform
