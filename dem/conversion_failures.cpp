/*
 * Builds the results of failed conversions: each specific failure picks an outcome, a UTF-8 path
 * as subject and a reason, and conversionFailure puts them in the status of an otherwise default
 * result.
 */
#include "dem/conversion_failures.h"

#include <utility>

#include "core/io/file_errors.h"
#include "core/io/utf8_paths.h"

namespace terrafold::dem {

ConversionResult conversionFailure(ConversionOutcome outcome, std::string subject, std::string reason)
{
    ConversionResult result;
    result.status = {outcome, std::move(subject), std::move(reason)};
    return result;
}

ConversionResult interruptedConversion(const ConversionOptions& options)
{
    return conversionFailure(ConversionOutcome::interrupted, utf8FromPath(options.matrixPath),
                             "interrupted; nothing was written and any earlier matrix is as it was");
}

// Path and error number both come from `files`, so call this while it still records the failure;
// the verb carries no colon, as one is added here.
ConversionResult outputFailure(const PendingMatrixFiles& files, const std::string& verb)
{
    return conversionFailure(ConversionOutcome::outputFailed, utf8FromPath(files.failedPath()),
                             verb + ": " + fileErrorText(files.errorNumber()));
}

// For a write whose error number the caller holds itself; the subject is always the requested
// matrix path, never the header's.
ConversionResult matrixWriteFailure(const ConversionOptions& options, int errorNumber)
{
    return conversionFailure(ConversionOutcome::outputFailed, utf8FromPath(options.matrixPath),
                             std::string{"cannot be written: "} + fileErrorText(errorNumber));
}

}  // namespace terrafold::dem
