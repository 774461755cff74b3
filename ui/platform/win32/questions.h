#pragma once

// Windows' own yes-or-no box.

#include "ui/platform/questions.h"

namespace terrafold::platform {

class Win32Questions final : public Questions {
public:
    bool yesNo(HWND__& owner, const std::string& caption, const std::string& text) override;
};

}  // namespace terrafold::platform
