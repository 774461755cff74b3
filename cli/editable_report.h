#pragma once

#include <cstdint>
#include <string>

#include "core/editable_result.h"

namespace terrafold::cli {

// The two files of an export or import, as the user named them.
struct EditableFiles {
    std::string matrix;
    std::string bitmap;
    bool exporting = false;  // the export reads the matrix and writes the bitmap; the import the reverse
};

// One line on stderr saying why an export or import did not end ok; columns
// and rows are the sizes it worked with.
void reportEditableFailure(const EditableResult& result, const EditableFiles& files, std::int32_t columns,
                           std::int32_t rows);

}  // namespace terrafold::cli
