#pragma once

// A window's place on the screen, in pixels, the same on every system.

namespace terrafold::platform {

struct ScreenPoint {
    int left = 0;
    int top = 0;
};

// The top-left corner and the size; a window's place is that of its frame.
struct ScreenRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

}  // namespace terrafold::platform
