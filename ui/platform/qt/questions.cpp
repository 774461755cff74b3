/*
 * Asks a yes-or-no question in a modal Qt box, holding the caller until it is answered.
 */
#include "ui/platform/qt/questions.h"

#include <QMessageBox>

namespace terrafold::platform {

bool QtQuestions::yesNo(QWidget& owner, const std::string& caption, const std::string& text)
{
    QMessageBox box(QMessageBox::Question, QString::fromStdString(caption), QString::fromStdString(text),
                    QMessageBox::Yes | QMessageBox::No, &owner);
    box.setDefaultButton(QMessageBox::No);
    // Escape and the close box count as No, so they give false.
    return box.exec() == QMessageBox::Yes;
}

}  // namespace terrafold::platform
