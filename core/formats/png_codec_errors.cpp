/*
 * Copies libpng's message into the PngErrorText registered as its error pointer, then jumps to the
 * frame that last called setjmp; the stricter warning callback can turn a warning into that same
 * error.
 */
#include "core/formats/png_codec_errors.h"

#include <png.h>

#include <cctype>
#include <cstdio>
#include <cstring>

namespace terrafold {

void keepPngErrorAndJump(png_struct_def* png, const char* message)
{
    auto* kept = static_cast<PngErrorText*>(png_get_error_ptr(png));
    if (kept != nullptr) std::snprintf(kept->text, PngErrorText::kCapacity, "%s", message);
    png_longjmp(png, 1);
}

void ignorePngWarning(png_struct_def*, const char*) {}

void stopOnImageDataWarning(png_struct_def* png, const char* message)
{
    // libpng names the chunk a warning is about first: "tEXt: CRC error".
    bool aboutAncillaryChunk =
        std::strlen(message) > 5 && message[4] == ':' && std::islower(static_cast<unsigned char>(message[0])) != 0;
    if (!aboutAncillaryChunk) keepPngErrorAndJump(png, message);
}

}  // namespace terrafold
