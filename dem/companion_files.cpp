/*
 * Tells whether an input has neighbours sharing its name or stem, from a sorted listing kept per
 * folder. A listing is never refreshed, so files made after the first question about a folder go
 * unseen.
 */
#include "dem/companion_files.h"

#include <algorithm>
#include <system_error>
#include <utility>

#include "core/io/utf8_paths.h"

namespace terrafold::dem {
namespace {

std::filesystem::path folderOf(const std::filesystem::path& path)
{
    // A bare file name has an empty parent path, which cannot be listed.
    return path.has_parent_path() ? path.parent_path() : std::filesystem::path{"."};
}

// Whether a name among `names` (sorted) other than `own` begins with `prefix`.
bool anyBeginsWith(const std::vector<std::string>& names, const std::string& prefix, const std::string& own)
{
    // Sorting puts the names with one prefix side by side, so the first that differs ends the
    // search.
    for (auto name = std::lower_bound(names.begin(), names.end(), prefix);
         name != names.end() && name->compare(0, prefix.size(), prefix) == 0; ++name) {
        if (*name != own) return true;
    }
    return false;
}

}  // namespace

const std::optional<std::vector<std::string>>& CompanionFiles::namesIn(const std::filesystem::path& folder)
{
    auto known = listed_.find(folder);
    if (known != listed_.end()) return known->second;
    std::optional<std::vector<std::string>> names{std::in_place};
    std::error_code error;
    for (std::filesystem::directory_iterator entry{folder, error}, end; !error && entry != end;
         entry.increment(error)) {
        names->push_back(utf8FromPath(entry->path().filename()));
    }
    // A listing that broke off is dropped whole, and that failure is kept too.
    if (error) names.reset();
    if (names) std::sort(names->begin(), names->end());
    return listed_.emplace(folder, std::move(names)).first->second;
}

bool CompanionFiles::any(const std::filesystem::path& path)
{
    const auto& names = namesIn(folderOf(path));
    if (!names) return true;
    const std::string own = utf8FromPath(path.filename());
    // For "a.tif" the prefixes are "a.tif." and "a."; the second also matches "a.tif" itself,
    // hence own.
    return anyBeginsWith(*names, own + ".", own) || anyBeginsWith(*names, utf8FromPath(path.stem()) + ".", own);
}

}  // namespace terrafold::dem
