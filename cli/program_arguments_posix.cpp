/*
 * Copies argv into owned strings, then points into them once the vector has its final size, since
 * growth could leave the pointers dangling.
 */
#include "cli/program_arguments.h"

namespace terrafold::cli {

ProgramArguments::ProgramArguments(int argc, char** argv) : arguments_(argv, argv + argc)
{
    for (auto& argument : arguments_) pointers_.push_back(argument.data());
    pointers_.push_back(nullptr);
}

}  // namespace terrafold::cli
