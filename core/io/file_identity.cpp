/*
 * Two identities match only when both of their numbers do.
 */
#include "core/io/file_identity.h"

namespace terrafold {

bool isSameFile(const FileIdentity& one, const FileIdentity& other)
{
    return one.device == other.device && one.file == other.file;
}

}  // namespace terrafold
