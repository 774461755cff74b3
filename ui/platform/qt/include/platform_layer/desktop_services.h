#pragma once

// The Linux desktop's services for the main dialog.

#include "ui/dialog_services.h"
#include "ui/platform/message_boxes.h"
#include "ui/platform/qt/file_chooser.h"
#include "ui/platform/qt/tone_beeper.h"
#include "ui/platform/qt/window_title.h"

namespace terrafold::platform {

// The real services, for as long as the dialog runs: the tone's audio
// stream must be closed while the application still stands.
class DesktopServices {
public:
    ui::DialogServices services() { return ui::DialogServices{chooser_, systemMessageBoxes(), tone_, title_}; }

private:
    QtFileChooser chooser_;
    ToneBeeper tone_;
    QtWindowTitle title_;
};

}  // namespace terrafold::platform
