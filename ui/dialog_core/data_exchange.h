#pragma once

// Moving values between a dialog's controls and its variables, in either
// direction, with the refusal of a text that does not parse.

#include <cstdint>
#include <string>

#include "ui/platform/dialog_window.h"
#include "ui/platform/message_boxes.h"

namespace terrafold::ui {

// One run of a dialog's data exchange: each call moves one field between a
// control and its variable, in the direction of the run. Taking values in,
// the first text that does not parse is refused: its message is shown, the
// focus goes back to its edit with the whole text selected, and every later
// call of the run does nothing, so the refused field and all after it keep
// their values.
class DataExchange {
public:
    enum class Direction { toControls, fromControls };

    DataExchange(platform::DialogWindow& dialog, Direction direction, platform::MessageBoxes& messageBoxes);

    bool refused() const { return refused_; }

    // Shown as "%.*g" at precision 6 in the "C" locale; taken in by the
    // decimal conversion, as the nearest single-precision value.
    void floatText(int editId, float& value);
    // Shown as a plain signed decimal; taken in base 10, beyond 32 bits as
    // the nearest 32-bit limit.
    void integerText(int editId, std::int32_t& value);
    // Checked for nonzero; taken in as 1 or 0.
    void check(int checkBoxId, std::int32_t& value);

private:
    template <typename Value, typename Field>
    void text(int editId, Value& value, const Field& field);
    void show(int editId, const std::string& text);
    void refuse(int editId, const std::string& message);

    platform::DialogWindow& dialog_;
    Direction direction_;
    platform::MessageBoxes& messageBoxes_;
    bool refused_ = false;
};

}  // namespace terrafold::ui
