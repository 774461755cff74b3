#pragma once

// Where PROJ finds its database (proj.db), which every change of
// coordinate system needs.

namespace terrafold::dem {

// On Windows the database ships in the program's own folder, and PROJ is
// told to look there alone: a user's machine sets no PROJ_DATA, and the
// folder PROJ was built for does not exist there. On Linux PROJ finds the
// database where Debian's proj-data installs it, and nothing is changed.
void findProjDatabaseBesideProgram();

}  // namespace terrafold::dem
