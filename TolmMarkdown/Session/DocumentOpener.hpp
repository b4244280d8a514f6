#pragma once

#include "Platform/Date.hpp"
#include "Platform/DefaultsValue.hpp"
#include "Platform/MainContext.hpp"
#include "Rendering/DocumentLoadError.hpp"
#include "Rendering/RenderedMarkdown.hpp"
#include "Session/SessionPhase.hpp"
#include "Session/UsageRecorder.hpp"
#include "Session/UserFacingError.hpp"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include <tl/expected.hpp>

namespace tolm::platform {
class SecurityScope;
}

namespace tolm::session {

class WorkspaceSession;

// The one way a document reaches a window: decides whether a request goes
// ahead, waits behind the unsaved-changes prompt or is dropped, reads and
// renders the file on a worker, and applies the newest result.
class DocumentOpener {
public:
    explicit DocumentOpener(WorkspaceSession& session) : session_(session) {}

    void openDocument(const std::filesystem::path& url, bool recordHistory,
                      std::optional<std::string> anchor = std::nullopt, bool isReload = false,
                      std::optional<std::string> openSource = std::nullopt);
    UserFacingError userFacingError(const rendering::DocumentLoadError& error, const std::filesystem::path& url) const;
    void copyFilePath(const std::filesystem::path& url);

private:
    struct Request {
        std::filesystem::path target;
        std::int64_t generation = 0;
        bool recordHistory = false;
        std::optional<std::string> anchor;
        bool isReload = false;
        std::optional<std::string> openSource;
        // What the window showed before, for a request that proves to name a folder.
        SessionPhase phaseBefore;
    };
    // What the usage event says of the body, found on the worker so that
    // the main context never scans a large page.
    struct ContentFlags {
        bool mermaid;
        bool math;
        bool tables;
    };
    struct Loaded {
        std::string text;
        rendering::RenderedMarkdown rendered;
        ContentFlags flags;
        // Looked up on the worker too: a slow mount never stalls the window.
        std::string identity;
        std::optional<platform::Date> modifiedAt;
        // For the recent item.
        platform::DefaultsData bookmark;
        // The usage event's document context, when the open is recorded: it follows links.
        std::string documentContext;
    };
    using Result = tl::expected<Loaded, rendering::DocumentLoadError>;
    // Everything the worker asks the disk for an open.
    struct Outcome {
        // Nothing when the path names a folder: the request was no document.
        std::optional<Result> result;
        // Access to a document outside the listed folders.
        std::shared_ptr<platform::SecurityScope> scope;
    };

    static Outcome load(const std::filesystem::path& target, const std::filesystem::path& root, bool ownScope,
                        const UsageRecorder::DocumentContexts& contexts);
    void finishLoad(Outcome outcome, const Request& request);
    void dropFolderRequest(const Request& request);
    bool holdBehindDirtyDraft(const Request& request, const Result& result);
    void applyFailure(const rendering::DocumentLoadError& error, const Request& request);
    void applyDocument(Loaded loaded, const Request& request);
    void restoreReadingPosition(const Request& request, const std::vector<rendering::HeadingItem>& previousHeadings);
    void recordOpening(const Request& request, const std::optional<std::string>& previousPath,
                       std::size_t textBytes, const ContentFlags& flags, const std::string& documentContext);

    WorkspaceSession& session_;
    // Only the newest load can apply its result; dropping an older handle
    // spares the main loop its stale completion.
    platform::ScheduledTask load_;
};

} // namespace tolm::session
