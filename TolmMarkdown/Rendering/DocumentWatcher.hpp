#pragma once

#include <filesystem>
#include <functional>
#include <memory>

namespace tolm::rendering {

// Tells its owner that something happened to the file at one path (written,
// extended, attributes changed, renamed, deleted, its file system unmounted).
// It watches the path, not the file: after every event it watches the path
// afresh, so a file replaced by an atomic save stays watched. Events arrive on
// the main context that was the thread's default when the watcher was made.
class DocumentWatcher final {
public:
    using Handler = std::function<void()>;

    // idle: nothing watched; armed: a live inotify watch on the path;
    // waiting: the path could not be watched, so nothing arrives until the
    // next `watch`.
    enum class State { idle, armed, waiting };

    DocumentWatcher();
    // Gives up the live watch, closing its descriptor; no event arrives later.
    ~DocumentWatcher();
    DocumentWatcher(const DocumentWatcher&) = delete;
    DocumentWatcher& operator=(const DocumentWatcher&) = delete;

    // Ends any current watch, then calls `handler` on every event at `url`
    // until the next `watch` or `stop`. When the path cannot be watched the
    // handler is called once, synchronously, and nothing more arrives.
    void watch(const std::filesystem::path& url, Handler handler);

    // Ends the current watch, if any, and forgets the path and the handler.
    void stop();

    State state() const;

private:
    struct Core;
    std::shared_ptr<Core> core_;
};

} // namespace tolm::rendering
