#pragma once

// A question the user answers yes or no, behind an interface the tests replace.

#include <string>

#include "platform_layer/native_window.h"

namespace terrafold::platform {

class Questions {
public:
    virtual ~Questions() = default;

    // A modal box owned by `owner` with a question icon, `caption`, `text`
    // (UTF-8) and the buttons Yes and No, No the default; true for Yes.
    virtual bool yesNo(NativeWindow& owner, const std::string& caption, const std::string& text) = 0;
};

}  // namespace terrafold::platform
