#include "core/interruption.h"

#include <gtest/gtest.h>

#include <csignal>
#include <vector>

namespace terrafold {
namespace {

class ClearedInterruption {
public:
    ClearedInterruption() { clearInterruption(); }
    ~ClearedInterruption() { clearInterruption(); }
};

struct RequestCase {
    const char* what;
    std::vector<int> signals;  // in the order they come
    int kept;
};

// The exit status names the signal that stopped the operation (130 for
// Ctrl-C): one that comes while it is stopping, a kill after a Ctrl-C the
// program took too long to honour, must not change it.
TEST(InterruptionTest, TheFirstSignalIsTheOneThatStopped)
{
    const std::vector<RequestCase> cases = {
        {"none", {}, 0},
        {"Ctrl-C alone", {SIGINT}, SIGINT},
        {"Ctrl-C, then a kill", {SIGINT, SIGTERM}, SIGINT},
        {"a kill, then Ctrl-C", {SIGTERM, SIGINT}, SIGTERM},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ClearedInterruption cleared;
        for (int signalNumber : c.signals) requestInterruption(signalNumber);
        EXPECT_EQ(interruptingSignal(), c.kept);
    }
}

// A front end that runs one operation after another forgets the last one's
// request: the next is stopped by its own.
TEST(InterruptionTest, AClearedRequestLeavesTheNextOneItsOwn)
{
    ClearedInterruption cleared;
    requestInterruption(SIGTERM);
    clearInterruption();
    EXPECT_EQ(interruptingSignal(), 0);
    requestInterruption(SIGINT);
    EXPECT_EQ(interruptingSignal(), SIGINT);
}

}  // namespace
}  // namespace terrafold
