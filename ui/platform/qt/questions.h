#pragma once

// The yes-or-no box of the Linux desktop.

#include "ui/platform/questions.h"

namespace terrafold::platform {

class QtQuestions final : public Questions {
public:
    bool yesNo(QWidget& owner, const std::string& caption, const std::string& text) override;
};

}  // namespace terrafold::platform
