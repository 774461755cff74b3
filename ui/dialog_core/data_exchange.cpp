#include "ui/dialog_core/data_exchange.h"

#include <optional>
#include <string_view>

#include "core/field_text.h"
#include "ui/platform/application_name.h"

namespace terrafold::ui {

DataExchange::DataExchange(platform::DialogWindow& dialog, Direction direction, platform::MessageBoxes& messageBoxes)
    : dialog_(dialog),
      direction_(direction),
      messageBoxes_(messageBoxes)
{
}

namespace {

// A field's text both ways and the refusal of a text that does not parse.
template <typename Value>
struct TextField {
    std::string (*format)(Value);
    std::optional<Value> (*parse)(std::string_view);
    const char* refusal;
};

constexpr TextField<float> kFloatField{floatFieldText, parseFloatField, "Please enter a number."};
constexpr TextField<std::int32_t> kIntegerField{integerFieldText, parseIntegerField, "Please enter an integer."};

}  // namespace

// The conversions read the edit's UTF-8 bytes: a letter outside ASCII is
// refused like any other letter.
template <typename Value, typename Field>
void DataExchange::text(int editId, Value& value, const Field& field)
{
    if (refused_) return;
    if (direction_ == Direction::toControls) {
        show(editId, field.format(value));
        return;
    }
    std::optional<Value> typed = field.parse(dialog_.itemText(editId));
    if (!typed) {
        refuse(editId, field.refusal);
        return;
    }
    value = *typed;
}

void DataExchange::floatText(int editId, float& value) { text(editId, value, kFloatField); }

void DataExchange::integerText(int editId, std::int32_t& value) { text(editId, value, kIntegerField); }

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
