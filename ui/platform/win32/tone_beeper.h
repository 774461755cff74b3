#pragma once

// The command tone on Windows.

#include "ui/platform/beeper.h"

namespace terrafold::platform {

// The tone itself, 1000 Hz for 50 ms, through Beep: it holds the caller
// while it sounds.
class ToneBeeper final : public Beeper {
public:
    void beep() override;
};

}  // namespace terrafold::platform
