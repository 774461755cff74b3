/*
 * Builds the results operations return: failure takes its reason from the caller and leaves
 * errorNumber 0, while systemFailure keeps the number and derives the reason from it.
 */
#include "core/operation_result.h"

#include <utility>

#include "core/io/file_errors.h"

namespace terrafold {

OperationResult success(std::string file) { return {Outcome::ok, std::move(file), 0, {}}; }

OperationResult failure(Outcome outcome, std::string file, std::string reason)
{
    return {outcome, std::move(file), 0, std::move(reason)};
}

OperationResult systemFailure(Outcome outcome, std::string file, int errorNumber)
{
    return {outcome, std::move(file), errorNumber, fileErrorText(errorNumber)};
}

}  // namespace terrafold
