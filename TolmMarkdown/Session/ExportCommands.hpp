#pragma once

#include "Platform/LifetimeGuard.hpp"
#include "Platform/MainContext.hpp"
#include "Session/ExportPanels.hpp"
#include "Session/ExportedArticleShell.hpp"

#include <tl/expected.hpp>

#include <filesystem>
#include <functional>
#include <list>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>

namespace tolm::session {

class WorkspaceSession;

// The Print, Export as PDF and Export as HTML commands of one window: when
// they are available, their save panels, the checks that the document did not
// change while an export was made, the write and the alerts and usage events
// of the outcome. The page itself prints and makes the PDF (the session's
// renderedPageExporter); the HTML page is built off the main thread by
// `buildPage`, and both files are written off it. Main thread only.
class ExportCommands {
public:
    using Path = std::filesystem::path;
    using Shell = ExportedArticleShell;
    // Body HTML, root folder of its images, stylesheet, shell → the page.
    // Runs on a worker thread.
    using HTMLPageBuilder =
        std::function<std::string(std::string_view, const Path&, std::string_view, const Shell&)>;

    ExportCommands(WorkspaceSession& session, ExportPanels& panels, HTMLPageBuilder buildPage);
    ~ExportCommands();
    ExportCommands(const ExportCommands&) = delete;
    ExportCommands& operator=(const ExportCommands&) = delete;

    // A ready document with text, read or searched (not edited, no conflict).
    bool canExport() const;
    void printDocument();
    void exportPDF();
    void exportHTML(const Shell& shell);
    void writePDFExport(const Path& destination, bool darkPages);
    void writeHTMLExport(const Path& destination, const Shell& shell);

private:
    struct Snapshot;
    bool exporterReady() const;
    bool stillCurrent(const Snapshot& snapshot) const;
    void fail(std::string_view title, std::string_view message);
    void present(SavePanelRequest request, std::function<void(const Path&, bool)> write);
    // Writes on a worker, then shows the alert or records the export.
    void write(std::string bytes, const Path& destination, std::string format, std::string_view title,
               std::string_view failure);

    WorkspaceSession& session_;
    ExportPanels& panels_;
    HTMLPageBuilder buildPage_;
    // Panel answers and page builds run in tasks that end with the window.
    std::list<platform::ScheduledTask> tasks_;
    // Panel and PDF answers arriving after the window closed are ignored.
    platform::LifetimeGuard lifetime_;
};

// The name a save panel proposes: the document's name without its last
// extension, then `extension` ("a.b.md" and ".pdf" give "a.b.pdf").
std::string proposedExportName(std::string_view displayName, std::string_view extension);

// Writes the bytes through a temporary file beside `destination` and renames
// it over it; empty bytes (std::errc::no_message_available) and a destination
// that is missing afterwards (std::errc::no_such_file_or_directory) fail.
tl::expected<void, std::error_code> writeExportData(std::string_view bytes, const std::filesystem::path& destination);

} // namespace tolm::session
