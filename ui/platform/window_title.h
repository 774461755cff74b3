#pragma once

// A window's title text, behind an interface the tests replace.

#include <string>

#include "platform_layer/native_window.h"

namespace terrafold::platform {

// Sets a window's title bar text (UTF-8): the progress steps of a command.
// Behind an interface so that tests can record every title, not only the
// last one.
class WindowTitle {
public:
    virtual ~WindowTitle() = default;
    virtual void set(NativeWindow& window, const std::string& title) = 0;
};

// The system's own titles.
WindowTitle& systemWindowTitle();

}  // namespace terrafold::platform
