#include "Rendering/DocumentWatcher.hpp"

#include <glib-unix.h>
#include <glib.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <mutex>
#include <optional>
#include <utility>

namespace tolm::rendering {
namespace {

// Write and extend (IN_MODIFY), attributes, rename and delete of the file
// itself; an unmount (the revoke case) is always reported by inotify.
constexpr std::uint32_t kEventMask = IN_MODIFY | IN_ATTRIB | IN_MOVE_SELF | IN_DELETE_SELF;

} // namespace

struct DocumentWatcher::Core : std::enable_shared_from_this<Core> {
    Core() : context(g_main_context_ref_thread_default()) {}
    ~Core() { g_main_context_unref(context); }
    Core(const Core&) = delete;
    Core& operator=(const Core&) = delete;

    struct SourceData;
    static gboolean onEvent(gint descriptor, GIOCondition condition, gpointer userData);
    static void destroySourceData(gpointer userData);

    void watch(const std::filesystem::path& path, Handler newHandler);
    void stop();
    void rearm();
    State state() const;

    GMainContext* const context;
    mutable std::mutex lock;
    GSource* source = nullptr;
    int descriptor = -1;
    std::optional<std::filesystem::path> url;
    Handler handler;
};

// What one live source owns: its inotify descriptor, closed when the source
// goes away, the owner's handler, and only a weak hold on the watcher.
struct DocumentWatcher::Core::SourceData {
    SourceData(std::weak_ptr<Core> watcherCore, Handler ownerHandler, int fd)
        : core(std::move(watcherCore)), handler(std::move(ownerHandler)), descriptor(fd)
    {
    }
    ~SourceData() { ::close(descriptor); }
    SourceData(const SourceData&) = delete;
    SourceData& operator=(const SourceData&) = delete;

    std::weak_ptr<Core> core;
    Handler handler;
    int descriptor;
};

namespace {

void drain(int descriptor)
{
    std::array<char, 4096> buffer{};
    while (true) {
        const ssize_t count = ::read(descriptor, buffer.data(), buffer.size());
        if (count <= 0 && !(count < 0 && errno == EINTR)) {
            return;
        }
    }
}

void cancel(GSource* source)
{
    if (source != nullptr) {
        g_source_destroy(source);
        g_source_unref(source);
    }
}

} // namespace

void DocumentWatcher::Core::destroySourceData(gpointer userData)
{
    delete static_cast<SourceData*>(userData);
}

gboolean DocumentWatcher::Core::onEvent(gint descriptor, GIOCondition, gpointer userData)
{
    auto* data = static_cast<SourceData*>(userData);
    drain(descriptor);
    // Re-arming replaces (and destroys) this source; GLib keeps `data` alive
    // until this dispatch returns, and the handler is held here as well.
    const Handler handler = data->handler;
    const auto core = data->core.lock();
    if (core) {
        core->rearm();
    }
    handler();
    return core ? G_SOURCE_CONTINUE : G_SOURCE_REMOVE;
}

void DocumentWatcher::Core::watch(const std::filesystem::path& path, Handler newHandler)
{
    stop();
    {
        const std::lock_guard guard(lock);
        url = path;
        handler = std::move(newHandler);
    }
    rearm();
}

void DocumentWatcher::Core::stop()
{
    GSource* old = nullptr;
    {
        const std::lock_guard guard(lock);
        old = std::exchange(source, nullptr);
        descriptor = -1;
        url.reset();
        handler = nullptr;
    }
    cancel(old);
}

void DocumentWatcher::Core::rearm()
{
    GSource* old = nullptr;
    std::optional<std::string> path;
    Handler copiedHandler;
    {
        const std::lock_guard guard(lock);
        old = std::exchange(source, nullptr);
        descriptor = -1;
        if (url) {
            path = url->native();
        }
        copiedHandler = handler;
    }
    cancel(old);
    if (!path || !copiedHandler) {
        return;
    }

    const int fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    const bool watched = fd >= 0 && path->find('\0') == std::string::npos &&
                         ::inotify_add_watch(fd, path->c_str(), kEventMask) >= 0;
    if (!watched) {
        if (fd >= 0) {
            ::close(fd);
        }
        copiedHandler();
        return;
    }

    GSource* fresh = g_unix_fd_source_new(fd, static_cast<GIOCondition>(G_IO_IN | G_IO_ERR | G_IO_HUP));
    g_source_set_callback(fresh, G_SOURCE_FUNC(onEvent), new SourceData(weak_from_this(), std::move(copiedHandler), fd),
                          destroySourceData);
    GSource* replaced = nullptr;
    {
        const std::lock_guard guard(lock);
        // A stop or a watch of another path ran meanwhile: the newer state wins.
        if (url && url->native() == *path) {
            // Another re-arm on another thread may have stored its source
            // since this one began; only one may stay live.
            replaced = std::exchange(source, fresh);
            descriptor = fd;
            g_source_attach(fresh, context);
            fresh = nullptr;
        }
    }
    cancel(replaced);
    if (fresh != nullptr) {
        g_source_unref(fresh);  // never attached: this closes its descriptor
    }
}

DocumentWatcher::State DocumentWatcher::Core::state() const
{
    const std::lock_guard guard(lock);
    if (!url) {
        return State::idle;
    }
    return source != nullptr ? State::armed : State::waiting;
}

DocumentWatcher::DocumentWatcher() : core_(std::make_shared<Core>()) {}

DocumentWatcher::~DocumentWatcher()
{
    core_->stop();
}

void DocumentWatcher::watch(const std::filesystem::path& url, Handler handler)
{
    core_->watch(url, std::move(handler));
}

void DocumentWatcher::stop()
{
    core_->stop();
}

DocumentWatcher::State DocumentWatcher::state() const
{
    return core_->state();
}

} // namespace tolm::rendering
