#pragma once

// The application's name on Linux, taken from the executable's file name.

#include <QString>

namespace terrafold::platform {

// The name message boxes carry in their caption: the executable's file name
// without its extension ("terrafold" for /opt/terrafold/terrafold.x86_64).
QString applicationNameFor(const QString& executablePath);

// Names the application after the executable that runs, as the system finds
// it: a link the program was started through, whatever its name, does not
// count.
void nameApplicationAfterExecutable();

}  // namespace terrafold::platform
