#pragma once

#include <webkit/webkit.h>

namespace tolm::reader {

// Printing the reading page from the print dialog. The dialog is modal for
// the page's window but runs in the main loop (WebKit's own dialog call
// would spin a nested loop); the page prints with its stylesheet's print
// rules only. The last chosen settings and paper are kept for the next time.
class PagePrinter {
public:
    // Shows the dialog and returns at once; nothing when the page is in no
    // window or a PDF export of it runs.
    static void printPage(WebKitWebView* view);
};

} // namespace tolm::reader
