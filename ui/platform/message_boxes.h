#pragma once

// The dialogs' message boxes, behind an interface the tests replace.

#include <string>

#include "platform_layer/native_window.h"

namespace terrafold::platform {

// The message boxes the dialogs show. Behind an interface so that tests can
// see what was shown without a box waiting for a click.
class MessageBoxes {
public:
    virtual ~MessageBoxes() = default;

    // A modal box owned by `owner` with an exclamation icon, `caption` in its
    // title bar, `text` (both UTF-8) and one OK button; returns when it has
    // been closed.
    virtual void exclamation(NativeWindow& owner, const std::string& caption, const std::string& text) = 0;
};

// The one set of real boxes, for dialogs that are given no other.
MessageBoxes& systemMessageBoxes();

}  // namespace terrafold::platform
