#pragma once

#include <chrono>
#include <string>

namespace tolm::reader {

// GTK's file printer adds every file it prints to the user's recently used
// files, whatever the settings: it asks for the file's type on a worker, adds
// it, and a quarter of a second later rewrites the list on the main thread. A
// file printed only to be read back and removed has no place there. Main
// thread only.
class RecentlyUsedExclusion {
public:
    // Takes `fileURI` out of the default recent manager once it shows there,
    // looking every few milliseconds for `limit` after the print has ended:
    // GTK tells nothing between the add and its write, and a removal in that
    // span joins the write it has scheduled, so the list is written once and
    // never holds the file. A later removal costs a write of its own.
    static void keepOut(const std::string& fileURI, std::chrono::milliseconds limit = std::chrono::seconds(10));
};

} // namespace tolm::reader
