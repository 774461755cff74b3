#pragma once

// How dem/ says that something failed. A step that makes something returns
// std::variant<Thing, Problem>: what it made, or the file or input the
// failure is about and one line that says why, made where the facts are.
// The conversion ends in a ConversionStatus, whose outcome says which kind
// of failure it was; the front ends show its file and reason and pick their
// exit codes and dialogs from the outcome. dem/ owns these outcomes: the
// core's operations have their own.

#include <string>
#include <utility>

namespace terrafold::dem {

struct Problem {
    std::string subject;  // the file or input it is about, as the user named it
    std::string reason;   // one line for the user, without the subject
};

enum class ConversionOutcome {
    ok,
    badInput,        // an input cannot be opened, placed, warped or read
    noOverlap,       // no input reaches the requested area
    tooManySamples,  // the matrix would hold more than the load can, or its header cannot say its grid
    outputFailed,    // OUT or its header cannot be written
    interrupted,     // a signal asked the conversion to stop; nothing was written
};

struct ConversionStatus {
    ConversionOutcome outcome = ConversionOutcome::ok;
    // The file it concerns: the matrix written or refused, or the input a
    // failure is about.
    std::string file;
    std::string reason;  // empty when ok

    explicit operator bool() const { return outcome == ConversionOutcome::ok; }
};

inline ConversionStatus conversionFailed(ConversionOutcome outcome, Problem problem)
{
    return {outcome, std::move(problem.subject), std::move(problem.reason)};
}

}  // namespace terrafold::dem
