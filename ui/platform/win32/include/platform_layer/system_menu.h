#pragma once

// A window's system menu, the one Windows draws.

#include <string>

struct HMENU__;

namespace terrafold::platform {

// The dialog's own system menu: items appended here are Windows' own items,
// and choosing one reaches the dialog as a system command.
class SystemMenu {
public:
    explicit SystemMenu(HMENU__* menu) : menu_(menu) {}

    void AppendSeparator();
    void AppendString(unsigned commandId, const std::string& text);

    HMENU__* handle() const { return menu_; }

private:
    HMENU__* menu_;
};

}  // namespace terrafold::platform
