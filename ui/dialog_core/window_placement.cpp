/*
 * Centres a window by running the same calculation once for each axis.
 */
#include "ui/dialog_core/window_placement.h"

#include <algorithm>

namespace terrafold::ui {
namespace {

int centredStart(int areaStart, int areaLength, int length, int workStart, int workLength)
{
    int start = areaStart + (areaLength - length) / 2;
    // The work area's start is applied last, so it wins for an oversized window: length 1200 in a
    // work area from 0 to 1000 is first pulled to -200, then set to 0.
    return std::max(std::min(start, workStart + workLength - length), workStart);
}

}  // namespace

platform::ScreenPoint centredPosition(const platform::ScreenRect& window, const platform::ScreenRect& area,
                                      const platform::ScreenRect& workArea)
{
    return {centredStart(area.left, area.width, window.width, workArea.left, workArea.width),
            centredStart(area.top, area.height, window.height, workArea.top, workArea.height)};
}

}  // namespace terrafold::ui
