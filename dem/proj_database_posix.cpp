/*
 * Does nothing, leaving PROJ's own search for its database unchanged.
 */
#include "dem/proj_database.h"

namespace terrafold::dem {

void findProjDatabaseBesideProgram() {}

}  // namespace terrafold::dem
