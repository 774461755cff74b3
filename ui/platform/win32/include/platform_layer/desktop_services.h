#pragma once

// Windows' services for the main dialog.

#include "ui/dialog_services.h"
#include "ui/platform/message_boxes.h"
#include "ui/platform/win32/file_chooser.h"
#include "ui/platform/win32/tone_beeper.h"
#include "ui/platform/win32/window_title.h"

namespace terrafold::platform {

class DesktopServices {
public:
    ui::DialogServices services() { return ui::DialogServices{chooser_, systemMessageBoxes(), tone_, title_}; }

private:
    Win32FileChooser chooser_;
    ToneBeeper tone_;
    Win32WindowTitle title_;
};

}  // namespace terrafold::platform
