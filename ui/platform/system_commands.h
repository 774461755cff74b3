#pragma once

// The numbers of a window's system menu commands, the same on every system.

namespace terrafold::platform {

// System command numbers, as a window's system menu numbers its items. Only
// the bits above the lowest four name a command.
inline constexpr unsigned kSystemCommandMask = 0xFFF0;
inline constexpr unsigned kScClose = 0xF060;

}  // namespace terrafold::platform
