#pragma once

#include "Session/RenderedPageExporting.hpp"

#include <webkit/webkit.h>

#include <chrono>
#include <filesystem>
#include <functional>

namespace tolm::reader {

// Prints the reading page silently into a PDF: the page is prepared for
// print, printed by WebKit's print operation into a temporary file on A4
// with 54 pt margins, cleaned up again, and the file's pages are redrawn
// onto the light or dark reading colour. The temporary file is kept out of
// the user's recently used files. One export per view at a time. Main thread
// only.
class ArticlePDFExporter {
public:
    using Result = session::RenderedPageExporting::PDFResult;

    // Every wait ends by these limits, so a hung or dead page (or a hung
    // temporary folder: its steps have the print's limit) never keeps its
    // view busy.
    struct Limits {
        std::chrono::milliseconds script{std::chrono::seconds(20)};
        // Drawing every diagram of a big page takes up to a second or two each.
        std::chrono::milliseconds typesetting{std::chrono::minutes(2)};
        std::chrono::milliseconds print{std::chrono::minutes(3)};
    };

    // `done` runs once, on a later turn of the main loop. The PDF is printed
    // into a private folder that a worker makes in `scratchParent` (the
    // system's temporary folder when empty) and removes: before `done` runs
    // when the export succeeds, soon after it otherwise.
    static void exportPDF(WebKitWebView* view, bool darkPages, std::function<void(Result)> done, Limits limits,
                          const std::filesystem::path& scratchParent = {});
    static void exportPDF(WebKitWebView* view, bool darkPages, std::function<void(Result)> done)
    {
        exportPDF(view, darkPages, std::move(done), Limits{});
    }
    static bool isExporting(WebKitWebView* view);
    // Answers `done` with `failure` on a later turn of the main loop.
    static void refuse(std::function<void(Result)> done, session::PageExportFailure failure);

    // The PDF's paper: A4 portrait, 54 pt margins on every side.
    static GtkPageSetup* newPDFPageSetup();
    // The file printer writing a PDF to `fileURI`, at scale 1.
    static GtkPrintSettings* newPDFPrintSettings(const char* fileURI);

private:
    struct Job;
};

} // namespace tolm::reader
