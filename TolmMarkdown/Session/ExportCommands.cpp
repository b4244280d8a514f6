/*
 * Takes an export from the menu command to the finished file in stages. A command checks that the
 * document may be exported and asks for a save panel; the confirmed choice is posted as a task,
 * which checks again and notes the document's path and generation. The page makes the PDF and a
 * worker builds the HTML, and either result is written only if the same document is still open and
 * unchanged. Both kinds then share one background write, which ends in an alert or a usage event.
 * Printing leaves this path early, since the page handles it alone.
 */
#include "Session/ExportCommands.hpp"

#include "Platform/AtomicFileWrite.hpp"
#include "Platform/BundleResources.hpp"
#include "Platform/Logger.hpp"
#include "Rendering/TextTrimming.hpp"
#include "Session/FolderServices.hpp"
#include "Session/RenderedPageExporting.hpp"
#include "Session/SourceEditing.hpp"
#include "Session/UsageRecorder.hpp"
#include "Session/WorkspaceSession.hpp"

#include <utility>

namespace tolm::session {
namespace {

usage::UsageProperties exportUsed(std::string format)
{
    return {{"format", usage::UsageValue::text(std::move(format))}, {"source", usage::UsageValue::text("menu")}};
}

} // namespace

// What an export remembers of the document it started from.
struct ExportCommands::Snapshot {
    // Both fields must match later: the same path with another generation counts as a changed
    // document.
    Path url;
    std::int64_t generation = 0;
};

ExportCommands::ExportCommands(WorkspaceSession& session, ExportPanels& panels, HTMLPageBuilder buildPage)
    : session_(session), panels_(panels), buildPage_(std::move(buildPage))
{
}

// Members are destroyed in reverse order, so lifetime_ goes first and late panel or PDF answers
// are cut off before the task list is torn down.
ExportCommands::~ExportCommands() = default;

bool ExportCommands::canExport() const
{
    // A source of nothing but whitespace counts as empty, so it cannot be exported.
    const auto& document = session_.document.get();
    return document && session_.phase.get().kind == SessionPhase::Case::ready &&
           !isEditingLike(session_.sourceEditing().interaction.get()) &&
           !rendering::trimmedWhitespace(document->source).empty();
}

bool ExportCommands::exporterReady() const
{
    // The exporter is held weakly and may be gone; the locked pointer keeps it alive for the
    // readiness check.
    const auto exporter = session_.renderedPageExporter.lock();
    return exporter && exporter->isReadyForExport();
}

bool ExportCommands::stillCurrent(const Snapshot& snapshot) const
{
    // Beyond path and generation, the phase and mode are checked again, so merely starting to edit
    // while an export is being made also ends it.
    const auto& document = session_.document.get();
    return document && document->url == snapshot.url && document->generation == snapshot.generation &&
           session_.phase.get().kind == SessionPhase::Case::ready &&
           !isEditingLike(session_.sourceEditing().interaction.get());
}

void ExportCommands::fail(std::string_view title, std::string_view message)
{
    // The alert takes its own copies, because the title and message are only views.
    session_.alert.set(SessionAlert::make(std::string(title), std::string(message)));
    session_.services().usage.operationFailed("export", "failed", true);
}

void ExportCommands::present(SavePanelRequest request, std::function<void(const Path&, bool)> write)
{
    // Entries that no longer hold a task are dropped before a new one is added, so the list does
    // not grow with every export.
    std::erase_if(tasks_, [](const platform::ScheduledTask& task) { return !task; });
    // The guard covers the time the panel is open, and the posted task covers the step after it.
    // Posting lets the panel's callback return before the export begins.
    panels_.presentSavePanel(request, lifetime_.guard([this, write = std::move(write)](const Path& chosen,
                                                                                       bool darkPages) {
        tasks_.push_back(session_.services().scheduler.post([write, chosen, darkPages] { write(chosen, darkPages); }));
    }));
}

void ExportCommands::printDocument()
{
    if (!canExport() || !exporterReady()) {
        return;
    }
    session_.services().usage.featureUsed("print", "requested", "menu");
    // The page shows its own dialog and never waits for it here.
    session_.renderedPageExporter.lock()->printPage();
}

void ExportCommands::exportPDF()
{
    // Both the document and the page are checked before the panel opens, so the user is not asked
    // for a file name when no export could follow.
    const auto& document = session_.document.get();
    if (!canExport() || !document || !exporterReady()) {
        return;
    }
    present({"Export as PDF", "application/pdf", proposedExportName(document->displayName, ".pdf"),
             document->url.parent_path(), true},
            [this](const Path& chosen, bool darkPages) { writePDFExport(chosen, darkPages); });
}

void ExportCommands::exportHTML(const Shell& shell)
{
    const auto& document = session_.document.get();
    if (!canExport() || !document) {
        return;
    }
    present({"Export as HTML", "text/html", proposedExportName(document->displayName, ".html"),
             document->url.parent_path(), false},
            [this, shell](const Path& chosen, bool) { writeHTMLExport(chosen, shell); });
}

void ExportCommands::writePDFExport(const Path& destination, bool darkPages)
{
    // Everything is checked again, because the document, mode or page may have changed while the
    // panel was open.
    const auto& document = session_.document.get();
    const auto exporter = session_.renderedPageExporter.lock();
    if (!canExport() || !document || !exporter || !exporter->isReadyForExport()) {
        return;
    }
    // Taken now and not when the panel opened: the export is of the document as it stands at this
    // point, and only later changes make it stale.
    const Snapshot snapshot{document->url, document->generation};
    exporter->exportPDF(
        darkPages, lifetime_.guard([this, snapshot, destination](RenderedPageExporting::PDFResult result) {
            constexpr std::string_view title = "Could not save the PDF";
            if (!result) {
                platform::Logger("export").info("PDF export failed: " + result.error().detail);
                fail(title, "Tolm Markdown could not write the PDF you chose.");
                return;
            }
            // The PDF is made asynchronously, so the document may have moved on by now; the bytes
            // are then dropped and the chosen file is not touched.
            if (!stillCurrent(snapshot)) {
                fail(title, "The document changed before the PDF was saved.");
                return;
            }
            write(std::move(*result), destination, "pdf", title, "Tolm Markdown could not write the PDF you chose.");
        }));
}

// Callers check that the document is current before this call. After it the bytes stand on their
// own, so later edits do not stop the write.
void ExportCommands::write(std::string bytes, const Path& destination, std::string format, std::string_view title,
                           std::string_view failure)
{
    // Tens of megabytes synced to disk would stall the window: a worker writes them.
    std::erase_if(tasks_, [](const platform::ScheduledTask& task) { return !task; });
    // The completion runs after this function has returned, so it owns its title and failure text
    // as strings instead of keeping the views.
    tasks_.push_back(session_.services().scheduler.runInBackground(
        [bytes = std::move(bytes), destination] { return writeExportData(bytes, destination); },
        [this, format = std::move(format), title = std::string(title),
         failure = std::string(failure)](tl::expected<void, std::error_code> written) {
            if (!written) {
                platform::Logger("export").info("Writing the " + format +
                                                " export failed: " + written.error().message());
                fail(title, failure);
                return;
            }
            // Recorded only once the file is written, so failed exports do not count as used.
            session_.services().usage.track("exportUsed", exportUsed(format));
        }));
}

void ExportCommands::writeHTMLExport(const Path& destination, const Shell& shell)
{
    const auto& document = session_.document.get();
    if (!canExport() || !document) {
        return;
    }
    const Snapshot snapshot{document->url, document->generation};
    std::erase_if(tasks_, [](const platform::ScheduledTask& task) { return !task; });
    // The body is copied and the root and stylesheet are fetched here, before the worker starts,
    // so the build works on its own data and does not read the session from another thread.
    tasks_.push_back(session_.services().scheduler.runInBackground(
        [build = buildPage_, body = document->rendered.bodyHTML,
         root = session_.folderServices().renderRoot(document->url), stylesheet = platform::readerStylesheet(),
         shell] { return build(body, root, stylesheet, shell); },
        [this, snapshot, destination](std::string page) {
            constexpr std::string_view title = "Could not save the HTML";
            if (!stillCurrent(snapshot)) {
                // Saying nothing would leave the user waiting for a file that never comes.
                fail(title, "The document changed before the HTML was saved.");
                return;
            }
            write(std::move(page), destination, "html", title, "Tolm Markdown could not write the HTML you chose.");
        }));
}

std::string proposedExportName(std::string_view displayName, std::string_view extension)
{
    // Only the last extension goes. A name that is just a leading dot and letters has none by the
    // filesystem rules, so ".md" with ".pdf" gives ".md.pdf".
    return std::filesystem::path(std::string(displayName)).stem().string() + std::string(extension);
}

tl::expected<void, std::error_code> writeExportData(std::string_view bytes, const std::filesystem::path& destination)
{
    // Refused before the destination is touched, so an existing file there is not replaced by an
    // empty one.
    if (bytes.empty()) {
        return tl::unexpected(std::make_error_code(std::errc::no_message_available));
    }
    // A new export is the user's own file, made as his other programs make theirs.
    if (auto written = platform::writeFileAtomically(destination, bytes, std::filesystem::perms(0666)); !written) {
        return written;
    }
    // A false answer has two causes: the check itself failed and filled in the error, or the file
    // is simply absent and the error is clear. The second case needs a code supplied here.
    std::error_code error;
    if (!std::filesystem::exists(destination, error)) {
        return tl::unexpected(error ? error : std::make_error_code(std::errc::no_such_file_or_directory));
    }
    return {};
}

} // namespace tolm::session
