/*
 * Plays the shared command tone through the Win32 Beep call, synchronously.
 */
#include "ui/platform/win32/tone_beeper.h"

#include <windows.h>

#include "ui/platform/tone_samples.h"

namespace terrafold::platform {

void ToneBeeper::beep() { Beep(kCommandToneHz, kCommandToneMilliseconds); }

}  // namespace terrafold::platform
