#pragma once

// A window's system menu and its command numbers.

#include <QMenu>
#include <QString>
#include <functional>

namespace terrafold::platform {

// System command numbers, as a window's system menu numbers its items. Only
// the bits above the lowest four name a command.
inline constexpr unsigned kSystemCommandMask = 0xFFF0;
inline constexpr unsigned kScClose = 0xF060;

// A window's system menu. A Linux window manager's menu cannot be extended,
// so the dialog keeps its own copy and shows it as a context menu on its
// background; the items a program appends come after the standard ones.
class SystemMenu {
public:
    // `onCommand` gets the number of the item chosen.
    SystemMenu(QWidget& owner, std::function<void(unsigned)> onCommand);

    void AppendSeparator();
    void AppendString(unsigned commandId, const QString& text);

    QMenu& menu() { return menu_; }

private:
    QMenu menu_;
    std::function<void(unsigned)> onCommand_;
};

}  // namespace terrafold::platform
