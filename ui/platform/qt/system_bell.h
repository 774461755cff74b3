#pragma once

// The desktop's bell.

#include "ui/platform/beeper.h"

namespace terrafold::platform {

// The desktop's bell: the nearest sound every desktop offers. It cannot be
// tuned; it stands in for the tone where no audio output can play one.
class SystemBell final : public Beeper {
public:
    void beep() override;
};

}  // namespace terrafold::platform
