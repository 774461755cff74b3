#include "platform_layer/system_menu.h"

#include <QAction>

#include "ui/platform/system_commands.h"

namespace terrafold::platform {

SystemMenu::SystemMenu(QWidget& owner, std::function<void(unsigned)> onCommand)
    : menu_(&owner),
      onCommand_(std::move(onCommand))
{
    // A dialog without minimise and maximise boxes offers only Close; moving
    // is the window manager's own.
    AppendString(kScClose, "&Close\tAlt+F4");
}

void SystemMenu::AppendSeparator() { menu_.addSeparator(); }

void SystemMenu::AppendString(unsigned commandId, const std::string& text)
{
    QAction* item = menu_.addAction(QString::fromStdString(text));
    QObject::connect(item, &QAction::triggered, &menu_, [this, commandId] { onCommand_(commandId); });
}

}  // namespace terrafold::platform
