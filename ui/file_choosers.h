#pragma once

#include "ui/platform/file_chooser.h"

namespace terrafold::ui {

// The tool's two choosers. Both add ".bmp" to a name typed without an
// extension, the matrix chooser too.
inline const platform::OpenFileSettings kMatrixChooser{
    "Select matrix file to load",
    "Matrix Files (*.bin)",
    ".bmp",
};

inline const platform::OpenFileSettings kBitmapChooser{
    "Select bitmap file to load",
    "Bitmap Files (*.bmp)",
    ".bmp",
};

}  // namespace terrafold::ui
