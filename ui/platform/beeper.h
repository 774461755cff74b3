#pragma once

// The tone a command gives, behind an interface the tests replace.

namespace terrafold::platform {

// The short tone a command gives before and after its work: 1000 Hz for
// 50 ms. Behind an interface so that tests can count the beeps.
class Beeper {
public:
    virtual ~Beeper() = default;
    virtual void beep() = 0;
};

// The desktop's bell: the nearest sound every desktop offers. It cannot be
// tuned; it stands in for the tone where no audio output can play one.
class SystemBell final : public Beeper {
public:
    void beep() override;
};

}  // namespace terrafold::platform
