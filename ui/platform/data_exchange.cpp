#include "ui/platform/data_exchange.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QtGlobal>
#include <optional>

#include "core/field_text.h"
#include "ui/platform/message_boxes.h"
#include "ui/platform/template_dialog.h"

namespace terrafold::platform {
namespace {

// The conversion reads bytes: a letter outside ASCII is refused like any
// other letter.
std::string fieldText(const QLineEdit& edit) { return edit.text().toStdString(); }

}  // namespace

DataExchange::DataExchange(TemplateDialog& dialog, Direction direction, MessageBoxes& messageBoxes)
    : dialog_(dialog),
      direction_(direction),
      messageBoxes_(messageBoxes)
{
}

void DataExchange::floatText(int editId, float& value)
{
    if (refused_) return;
    QLineEdit& field = edit(editId);
    if (direction_ == Direction::toControls) {
        show(field, QString::fromStdString(floatFieldText(value)));
        return;
    }
    std::optional<float> typed = parseFloatField(fieldText(field));
    if (!typed) {
        refuse(field, QStringLiteral("Please enter a number."));
        return;
    }
    value = *typed;
}

void DataExchange::integerText(int editId, std::int32_t& value)
{
    if (refused_) return;
    QLineEdit& field = edit(editId);
    if (direction_ == Direction::toControls) {
        show(field, QString::fromStdString(integerFieldText(value)));
        return;
    }
    std::optional<std::int32_t> typed = parseIntegerField(fieldText(field));
    if (!typed) {
        refuse(field, QStringLiteral("Please enter an integer."));
        return;
    }
    value = *typed;
}

void DataExchange::check(int checkBoxId, std::int32_t& value)
{
    if (refused_) return;
    QCheckBox& box = checkBox(checkBoxId);
    if (direction_ == Direction::toControls) {
        box.setChecked(value != 0);
        return;
    }
    value = box.isChecked() ? 1 : 0;
}

QLineEdit& DataExchange::edit(int id) const
{
    auto* field = qobject_cast<QLineEdit*>(dialog_.control(id));
    if (!field) qFatal("control %d is not an edit", id);
    return *field;
}

QCheckBox& DataExchange::checkBox(int id) const
{
    auto* box = qobject_cast<QCheckBox*>(dialog_.control(id));
    if (!box) qFatal("control %d is not a check box", id);
    return *box;
}

// Replacing equal text would still move the cursor and clear the undo
// history of an edit the user is working in.
void DataExchange::show(QLineEdit& field, const QString& text)
{
    if (field.text() == text) return;
    field.setText(text);
    // A text the program sets is shown from its first character, caret in
    // front, as the platform's edit control shows it: with the caret at the
    // end, a value wider than its field would lose its sign and first digits.
    field.setCursorPosition(0);
}

void DataExchange::refuse(QLineEdit& field, const QString& message)
{
    refused_ = true;
    messageBoxes_.exclamation(dialog_, QCoreApplication::applicationName(), message);
    field.setFocus(Qt::OtherFocusReason);
    field.selectAll();
}

}  // namespace terrafold::platform
