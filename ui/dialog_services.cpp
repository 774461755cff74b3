/*
 * Bundles references to function-local statics, so the services stay usable after the returned
 * struct is gone.
 */
#include "ui/dialog_services.h"

namespace terrafold::ui {

DialogServices desktopServices()
{
    static platform::QtFileChooser chooser;
    static platform::SystemBell bell;
    static platform::QtWindowTitle title;
    return DialogServices{chooser, platform::systemMessageBoxes(), bell, title};
}

}  // namespace terrafold::ui
