#pragma once

#include <filesystem>
#include <functional>
#include <memory>

namespace tolm::services {
class PreferenceStore;
class ReadingPositionStore;
class RecentStore;
} // namespace tolm::services

namespace tolm::platform {
class Scheduler;
}

namespace tolm::session {

class DocumentWatching;
class FolderServices;
class TextClipboard;
class UsageMonitoring;
class UsageRecorder;
class WorkspaceSession;

// What a window's session is made with: the process's stores and services,
// and the makers of the parts that other subsystems build for each session.
// Everything referenced outlives every session.
struct SessionServices {
    template <typename Part>
    using Maker = std::function<std::unique_ptr<Part>(WorkspaceSession&)>;

    services::PreferenceStore& preferences;
    services::ReadingPositionStore& readingPositions;
    services::RecentStore& recents;
    platform::Scheduler& scheduler;
    UsageRecorder& usage;
    TextClipboard& clipboard;
    Maker<UsageMonitoring> makeUsageMonitor;
    Maker<FolderServices> makeFolderServices;
    Maker<DocumentWatching> makeDocumentWatching;
};

} // namespace tolm::session
