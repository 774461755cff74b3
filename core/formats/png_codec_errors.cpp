#include "core/formats/png_codec_errors.h"

#include <png.h>

#include <cstdio>

namespace terrafold {

void keepPngErrorAndJump(png_struct_def* png, const char* message)
{
    auto* kept = static_cast<PngErrorText*>(png_get_error_ptr(png));
    if (kept != nullptr) std::snprintf(kept->text, PngErrorText::kCapacity, "%s", message);
    png_longjmp(png, 1);
}

void ignorePngWarning(png_struct_def*, const char*) {}

}  // namespace terrafold
