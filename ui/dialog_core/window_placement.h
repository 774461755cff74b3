#pragma once

// Where a dialog goes when its template asks to be centred.

#include "ui/platform/screen_rect.h"

namespace terrafold::ui {

// The top-left corner that puts `window` in the middle of `area` (its
// owner's frame, or the work area when it has none), rounded towards the
// top left, then moved as little as it takes to lie inside `workArea`; a
// window larger than the work area keeps its top-left corner on it.
platform::ScreenPoint centredPosition(const platform::ScreenRect& window, const platform::ScreenRect& area,
                                      const platform::ScreenRect& workArea);

}  // namespace terrafold::ui
