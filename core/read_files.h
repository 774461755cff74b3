#pragma once

// The files an operation reads, and the refusal of an output that is one of
// them: no operation writes over its own matrix, the matrix's header or the
// picture it imports, however the output is spelt or linked.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "core/operation_result.h"

namespace terrafold {

// A file an operation reads.
struct ReadFile {
    std::string description;      // how a refusal names it: "the matrix m.bin"
    std::filesystem::path where;  // made absolute, so that a later change of working folder does not move it
};

// The matrix named `matrixPath` and the header beside it (the load's name
// for it), both described by the path as given. A matrix whose name holds
// no ".bin" is its own header: it is then listed once.
std::vector<ReadFile> matrixFiles(const std::filesystem::path& matrixPath);

// The picture an import reads.
ReadFile pictureFile(const std::filesystem::path& picturePath);

// Ok when none of `files` is one of `readFiles`; otherwise the refusal of
// the first that is (Outcome::outputIsInput): "FILE: is DESCRIPTION" and
// `consequence`, such as ", which the export would write over; choose
// another folder". Files are compared by identity once links are followed
// (device and inode, on Windows volume and file index), so another spelling,
// a hard link or a symbolic link onto a read file is caught as well. A file
// that does not exist yet is none of them. Ask before writing anything.
OperationResult refuseFileThatIsRead(const std::vector<std::filesystem::path>& files,
                                     const std::vector<ReadFile>& readFiles, std::string_view consequence);

}  // namespace terrafold
