#pragma once

// A window's system menu and its command numbers.

#include <QMenu>
#include <functional>
#include <string>

namespace terrafold::platform {

// A window's system menu. A Linux window manager's menu cannot be extended,
// so the dialog keeps its own copy and shows it as a context menu on its
// background; the items a program appends come after the standard ones.
class SystemMenu {
public:
    // `onCommand` gets the number of the item chosen.
    SystemMenu(QWidget& owner, std::function<void(unsigned)> onCommand);

    void AppendSeparator();
    void AppendString(unsigned commandId, const std::string& text);

    QMenu& menu() { return menu_; }

private:
    QMenu menu_;
    std::function<void(unsigned)> onCommand_;
};

}  // namespace terrafold::platform
