#pragma once

// Removing what runs killed outright left behind: they could not remove
// their own temporaries.

#include <filesystem>
#include <functional>
#include <vector>

namespace terrafold {

// Told of each abandoned work folder before it is removed, with the output
// it stood beside, so that what the run had begun there can be undone.
using AbandonedWorkFolder =
    std::function<void(const std::filesystem::path& workFolder, const std::filesystem::path& output)>;

// Removes, in `folder`, the temporary files and work folders that runs
// killed outright left: only what carries the tool's mark, is no link,
// belongs to the running user, is not and does not hold one of `inputs`,
// and whose lock nobody holds, which proves that its run has ended. A live
// run's temporaries, another user's files and every file without the mark
// stay as they are.
void removeAbandonedTemporaries(const std::filesystem::path& folder, const std::vector<std::filesystem::path>& inputs,
                                const AbandonedWorkFolder& beforeRemoving = {});

}  // namespace terrafold
