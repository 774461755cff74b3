#pragma once

// The system's own window, as the platform layer hands it to the desktop
// services: the dialog logic passes it on and never looks inside.

class QWidget;

namespace terrafold::platform {

using NativeWindow = QWidget;

}  // namespace terrafold::platform
