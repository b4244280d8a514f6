#pragma once

#include "Platform/MainContext.hpp"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace tolm::session {

class WorkspaceSession;

// The live preview beside the source editor: renders the draft on a worker
// after every change and publishes only the newest request's result. At most
// one render runs; a request made meanwhile waits, and a newer one replaces
// it, so a typing burst costs two renders rather than one per key.
class EditingPreview {
public:
    explicit EditingPreview(WorkspaceSession& session) : session_(session) {}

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
