#pragma once

#include "ui/platform/beeper.h"
#include "ui/platform/file_chooser.h"
#include "ui/platform/message_boxes.h"
#include "ui/platform/tone_beeper.h"
#include "ui/platform/window_title.h"

namespace terrafold::ui {

// What the main dialog asks of the desktop beyond its own widgets. The
// program passes the real ones; tests pass fakes that script choices and
// record beeps, titles and messages.
struct DialogServices {
    platform::FileChooser& chooser;
    platform::MessageBoxes& messageBoxes;
    platform::Beeper& beeper;
    platform::WindowTitle& title;
};

// The real services, for as long as the dialog runs: the tone's audio
// stream must be closed while the application still stands.
class DesktopServices {
public:
    DialogServices services() { return DialogServices{chooser_, platform::systemMessageBoxes(), tone_, title_}; }

private:
    platform::QtFileChooser chooser_;
    platform::ToneBeeper tone_;
    platform::QtWindowTitle title_;
};

}  // namespace terrafold::ui
