#pragma once

#include "Platform/MainContext.hpp"
#include "Platform/Observable.hpp"
#include "Rendering/HeadingItem.hpp"
#include "Session/EditingSyncSide.hpp"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tolm::session {

class WorkspaceSession;

// The live preview beside the source editor: renders the draft on a worker
// after every change and publishes only the newest request's result. At most
// one render runs; a request made meanwhile waits, and a newer one replaces
// it, so a typing burst costs two renders rather than one per key.
class EditingPreview {
public:
    template <typename T>
    using Property = platform::Observable<T>;

    explicit EditingPreview(WorkspaceSession& session) : session_(session) {}
    EditingPreview(const EditingPreview&) = delete;
    EditingPreview& operator=(const EditingPreview&) = delete;

    Property<bool> showEditingPreview{false};
    // The newest render asked for; only its result is shown.
    std::int64_t previewGeneration = 0;
    Property<std::string> previewBodyHTML;
    Property<std::vector<rendering::HeadingItem>> previewHeadings;
    Property<std::int64_t> previewSnapshotGeneration{0};
    // The preview scrolls to this heading each time the token rises.
    Property<std::optional<std::string>> previewHeading;
    Property<std::int64_t> previewScrollToken{0};
    // The pane whose scrolling last drove the other, while a sync is under way.
    std::optional<EditingSyncSide> editingSyncSide;

    void render();
    void reset();

private:
    struct Request {
        std::int64_t generation = 0;
        std::string text;
        std::filesystem::path document;
        std::filesystem::path root;
    };

    void start(Request request);
    bool isCurrent(std::int64_t generation) const;

    WorkspaceSession& session_;
    platform::ScheduledTask running_;
    std::optional<Request> waiting_;
};

} // namespace tolm::session
