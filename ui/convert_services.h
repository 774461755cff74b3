#pragma once

#include <functional>
#include <string>

#include "dem/conversion.h"
#include "dem/input_coverage.h"
#include "ui/platform/files_chooser.h"
#include "ui/platform/message_boxes.h"
#include "ui/platform/questions.h"

namespace terrafold::ui {

// The conversion library's two calls, as the convert module exports them.
struct ConversionCalls {
    std::function<void(const dem::ConversionOptions&, const ProgressReport&, dem::ConversionResult&)> convert;
    std::function<void(const std::string&, dem::InputCoverage&)> describe;
};

// What the convert window asks of the desktop and of the conversion. The
// program passes the real ones; tests pass fakes that script choices and
// record messages, and may wrap the real calls.
struct ConvertServices {
    platform::FilesChooser& chooser;
    platform::MessageBoxes& messageBoxes;
    platform::Questions& questions;
    ConversionCalls conversion;
};

}  // namespace terrafold::ui
