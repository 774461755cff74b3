#pragma once

#include <string>
#include <vector>

namespace terrafold::cli {

// The program's arguments in UTF-8, with what it prints going out as UTF-8
// bytes, on every system. On Linux they are argv as it is. On Windows,
// argv is in the ANSI code page, which cannot hold every file name: the
// arguments come from the wide command line instead, the console is set to
// UTF-8, and the standard streams are switched to binary so that a line
// ends in "\n" as on Linux. One file per system implements it.
class ProgramArguments {
public:
    ProgramArguments(int argc, char** argv);

    int count() const { return static_cast<int>(pointers_.size()) - 1; }
    char** values() { return pointers_.data(); }

private:
    std::vector<std::string> arguments_;
    std::vector<char*> pointers_;  // into arguments_, ending in nullptr as argv does
};

}  // namespace terrafold::cli
