/*
 * Rings the desktop's own bell through Qt, without choosing a tone.
 */
#include "ui/platform/beeper.h"

#include <QApplication>

namespace terrafold::platform {

void SystemBell::beep() { QApplication::beep(); }

}  // namespace terrafold::platform
