#include "ui/dialog_core/data_exchange.h"

#include <optional>

#include "core/field_text.h"
#include "ui/platform/application_name.h"

namespace terrafold::ui {

DataExchange::DataExchange(platform::DialogWindow& dialog, Direction direction, platform::MessageBoxes& messageBoxes)
    : dialog_(dialog),
      direction_(direction),
      messageBoxes_(messageBoxes)
{
}

// The conversions read the edit's UTF-8 bytes: a letter outside ASCII is
// refused like any other letter.
void DataExchange::floatText(int editId, float& value)
{
    if (refused_) return;
    if (direction_ == Direction::toControls) {
        show(editId, floatFieldText(value));
        return;
    }
    std::optional<float> typed = parseFloatField(dialog_.itemText(editId));
    if (!typed) {
        refuse(editId, "Please enter a number.");
        return;
    }
    value = *typed;
}

void DataExchange::integerText(int editId, std::int32_t& value)
{
    if (refused_) return;
    if (direction_ == Direction::toControls) {
        show(editId, integerFieldText(value));
        return;
    }
    std::optional<std::int32_t> typed = parseIntegerField(dialog_.itemText(editId));
    if (!typed) {
        refuse(editId, "Please enter an integer.");
        return;
    }
    value = *typed;
}

void DataExchange::check(int checkBoxId, std::int32_t& value)
{
    if (refused_) return;
    if (direction_ == Direction::toControls) {
        dialog_.setItemChecked(checkBoxId, value != 0);
        return;
    }
    value = dialog_.isItemChecked(checkBoxId) ? 1 : 0;
}

// Replacing equal text would still move the cursor and clear the undo
// history of an edit the user is working in.
void DataExchange::show(int editId, const std::string& text)
{
    if (dialog_.itemText(editId) == text) return;
    dialog_.setItemText(editId, text);
}

void DataExchange::refuse(int editId, const std::string& message)
{
    refused_ = true;
    messageBoxes_.exclamation(dialog_.nativeWindow(), platform::applicationName(), message);
    dialog_.focusAndSelectItem(editId);
}

}  // namespace terrafold::ui
