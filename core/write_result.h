#pragma once

namespace terrafold {

// How a file writer ended. The dialog only asks whether the file was written;
// the command line also tells why it was not.
struct WriteResult {
    bool written = false;
    int errorNumber = 0;  // errno of the first failure when not written

    explicit operator bool() const { return written; }
};

}  // namespace terrafold
