#pragma once

// Calling libpng safely from C++: its errors are caught as text in the
// frame that made the call.

#include <cstddef>

// libpng reports an error by calling back and never returning: the callback
// keeps libpng's sentence and jumps back to the frame that started the call
// (setjmp/longjmp). A jump skips C++ destructors, so each guarded call
// starts in a function of its own that holds no object needing one; the
// objects around it live in its caller, which the jump never crosses.

struct png_struct_def;

namespace terrafold {

// libpng's sentence for the last error, kept where the callback can write it
// without allocating.
struct PngErrorText {
    static constexpr std::size_t kCapacity = 256;
    char text[kCapacity] = {};
};

// The error callback: keeps the sentence and jumps. The warning callback
// says nothing: a warning never stops a file and the tool prints no chatter.
[[noreturn]] void keepPngErrorAndJump(png_struct_def* png, const char* message);
void ignorePngWarning(png_struct_def* png, const char* message);

}  // namespace terrafold
