/*
 * Forwards the beep to Qt's application-wide bell, keeping no state.
 */
#include "ui/platform/qt/system_bell.h"

#include <QApplication>

namespace terrafold::platform {

void SystemBell::beep() { QApplication::beep(); }

}  // namespace terrafold::platform
