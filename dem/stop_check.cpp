/*
 * Holds one process-wide stop check, installed and cleared by a scope object and asked by
 * conversionStopSignal().
 */
#include "dem/stop_check.h"

#include <utility>

namespace terrafold::dem {
namespace {

std::function<int()>& currentCheck()
{
    static std::function<int()> check;
    return check;
}

}  // namespace

StopCheckScope::StopCheckScope(std::function<int()> interruptingSignal)
{
    currentCheck() = std::move(interruptingSignal);
}

// Clears the check, restoring no earlier one: scopes must not nest.
StopCheckScope::~StopCheckScope() { currentCheck() = nullptr; }

int conversionStopSignal()
{
    const auto& check = currentCheck();
    // Calling an empty std::function would throw.
    return check ? check() : 0;
}

}  // namespace terrafold::dem
