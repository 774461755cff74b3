#pragma once

#include "ui/platform/file_chooser.h"

namespace terrafold::ui {

// The tool's two choosers. Both add ".bmp" to a name typed without an
// extension, the matrix chooser too.
inline const platform::OpenFileSettings kMatrixChooser{
    QStringLiteral("Select matrix file to load"),
    QStringLiteral("Matrix Files (*.bin)"),
    QStringLiteral(".bmp"),
};

inline const platform::OpenFileSettings kBitmapChooser{
    QStringLiteral("Select bitmap file to load"),
    QStringLiteral("Bitmap Files (*.bmp)"),
    QStringLiteral(".bmp"),
};

}  // namespace terrafold::ui
