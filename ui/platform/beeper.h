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

}  // namespace terrafold::platform
