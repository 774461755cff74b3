#pragma once

// A small true-colour picture the dialog logic makes and a picture control
// shows, the same on every system.

#include <cstdint>
#include <vector>

namespace terrafold::platform {

// Pixels row by row, top row first, each 0xRRGGBB.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;

    bool empty() const { return width <= 0 || height <= 0; }
};

}  // namespace terrafold::platform
