#pragma once

#include <tl/expected.hpp>

#include <functional>
#include <string>

namespace tolm::session {

// Why the reading page gave no PDF.
struct PageExportFailure {
    enum class Kind {
        unavailable,  // page not ready, not prepared for print, or in no window
        busy,         // an export of the same page is running
        printFailed,  // the print operation failed, timed out or lost its web process
        invalidPDF,   // the printed file is no PDF with pages, or redrawing it failed
        fileSystem,   // the temporary folder or file
        script,       // evaluating the print preparation failed
    };
    Kind kind = Kind::unavailable;
    std::string detail;  // for the log, never shown

    bool operator==(const PageExportFailure&) const = default;
};

// The reading page's printing and PDF export, as the session's print and
// export commands reach them. The reading view implements it; the session
// holds it weakly. Main thread only.
class RenderedPageExporting {
public:
    using PDFResult = tl::expected<std::string, PageExportFailure>;

    virtual ~RenderedPageExporting() = default;

    // A page has finished loading and its view still exists.
    virtual bool isReadyForExport() const = 0;
    // The page printed onto A4 pages of the light or dark reading colour.
    // `done` runs exactly once, on the main thread and never from inside
    // this call.
    virtual void exportPDF(bool darkPages, std::function<void(PDFResult)> done) = 0;
    // Shows the print dialog for the page; does nothing while a PDF export
    // of the page runs or when the page is not in a window.
    virtual void printPage() = 0;
};

} // namespace tolm::session
