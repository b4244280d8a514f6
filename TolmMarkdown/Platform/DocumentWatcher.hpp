#pragma once

#include <filesystem>
#include <functional>
#include <memory>

namespace tolm::platform {

// Tells its owner that something happened to the file at one path (written,
// extended, attributes changed, renamed, deleted, its file system unmounted).
// It watches the path, not the file: after every event it watches the path
// afresh, so a file replaced by an atomic save stays watched. Events arrive on
// the main context that was the thread's default when the watcher was made.
// All watchers of the process share one inotify instance (a user may open
// only 128), open while any of them watches.
class DocumentWatcher final {
public:
    using Handler = std::function<void()>;
    // A watcher's state, shared with the process's inotify reader.
    struct Core;

    // idle: nothing watched; armed: a live inotify watch on the path;
    // waiting: the path could not be watched, so nothing arrives until the
    // next `watch`.
    enum class State { idle, armed, waiting };

    // While a pause is held the watcher reports nothing, so the program's own
    // save does not come back as a change. Letting it go first takes in what
    // happened meanwhile, so none of it arrives later; the watch goes on.
    class Pause {
    public:
        Pause() = default;
        ~Pause();
        Pause(Pause&& other) noexcept = default;
        Pause& operator=(Pause&& other) noexcept;
        Pause(const Pause&) = delete;
        Pause& operator=(const Pause&) = delete;

    private:
        friend class DocumentWatcher;
        explicit Pause(std::weak_ptr<Core> core) : core_(std::move(core)) {}
        void release();

        std::weak_ptr<Core> core_;
    };

    DocumentWatcher();
    // Gives up the live watch; no event arrives later.
    ~DocumentWatcher();
    DocumentWatcher(const DocumentWatcher&) = delete;
    DocumentWatcher& operator=(const DocumentWatcher&) = delete;

    // Ends any current watch, then calls `handler` on every event at `url`
    // until the next `watch` or `stop`. When the path cannot be watched the
    // handler is called once, synchronously, and nothing more arrives.
    void watch(const std::filesystem::path& url, Handler handler);

    // Ends the current watch, if any, and forgets the path and the handler.
    void stop();

    // Holds back this watcher's reports until the returned pause is dropped.
    [[nodiscard]] Pause pause();

    State state() const;

private:
    std::shared_ptr<Core> core_;
};

} // namespace tolm::platform
