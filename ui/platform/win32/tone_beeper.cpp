/*
 * Plays the command tone through the system's Beep and supplies the beeper that does so.
 */
#include "ui/platform/win32/tone_beeper.h"

#include <windows.h>

#include "ui/dialog_core/tone_samples.h"

namespace terrafold::platform {

void ToneBeeper::beep() { Beep(ui::kCommandToneHz, ui::kCommandToneMilliseconds); }

// Each call makes a new beeper, owned by the caller.
std::unique_ptr<Beeper> makeSystemBeeper() { return std::make_unique<ToneBeeper>(); }

}  // namespace terrafold::platform
