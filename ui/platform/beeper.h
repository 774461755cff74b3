#pragma once

// The tone a command gives, behind an interface the tests replace.

#include <memory>

namespace terrafold::platform {

// The short tone a command gives before and after its work: 1000 Hz for
// 50 ms. Behind an interface so that tests can count the beeps.
class Beeper {
public:
    virtual ~Beeper() = default;
    virtual void beep() = 0;
};

// The system's own tone, for as long as the dialog that gives it runs: on
// some systems it holds an audio stream, which must be let go while the
// application still stands.
std::unique_ptr<Beeper> makeSystemBeeper();

}  // namespace terrafold::platform
