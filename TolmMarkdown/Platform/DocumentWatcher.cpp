#include "Platform/DocumentWatcher.hpp"

#include <glib-unix.h>
#include <glib.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace tolm::platform {
namespace {

// Write and extend (IN_MODIFY), attributes, rename and delete of the file
// itself; an unmount (the revoke case) is always reported by inotify.
constexpr std::uint32_t kEventMask = IN_MODIFY | IN_ATTRIB | IN_MOVE_SELF | IN_DELETE_SELF;

// Guards the shared instance and every watcher's state: watchers may be used
// from more than one thread, and events for one are read wherever they come in.
std::mutex& watchLock()
{
    static std::mutex lock;
    return lock;
}

class InotifyInstance;

} // namespace

// Fields after `context` are guarded by watchLock().
struct DocumentWatcher::Core : std::enable_shared_from_this<Core> {
    Core() : context(g_main_context_ref_thread_default()) {}
    ~Core() { g_main_context_unref(context); }
    Core(const Core&) = delete;
    Core& operator=(const Core&) = delete;

    GMainContext* const context;
    std::shared_ptr<InotifyInstance> instance;  // while armed
    std::optional<std::string> path;
    Handler handler;
    int watchDescriptor = -1;
    int pauses = 0;
    // Changes with every watch and stop, so a report for an earlier watch is dropped.
    std::uint64_t generation = 0;
};

namespace {

using Core = DocumentWatcher::Core;

// One handler call (two when the path could not be watched again) due to a watcher.
struct Delivery {
    std::shared_ptr<Core> core;
    DocumentWatcher::Handler handler;
    int times = 1;
    std::uint64_t generation = 0;
};

// The process's inotify descriptor. Watchers of one file share its watch
// descriptor (inotify gives one per file), counted so the last one removes
// it. Each main context with a watcher polls the descriptor; whichever reads
// an event hands it to the watcher's own context.
class InotifyInstance : public std::enable_shared_from_this<InotifyInstance> {
public:
    // Nothing when the system refuses another instance. Under watchLock().
    static std::shared_ptr<InotifyInstance> acquire()
    {
        static std::weak_ptr<InotifyInstance> current;
        if (auto instance = current.lock()) {
            return instance;
        }
        const int fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (fd < 0) {
            return nullptr;
        }
        auto instance = std::shared_ptr<InotifyInstance>(new InotifyInstance(fd));
        current = instance;
        return instance;
    }

    ~InotifyInstance() { ::close(fd_); }
    InotifyInstance(const InotifyInstance&) = delete;
    InotifyInstance& operator=(const InotifyInstance&) = delete;

    // The rest runs under watchLock().

    void attach(Core& core)
    {
        cores_.push_back(&core);
        Poller& poller = pollers_[core.context];
        if (poller.users++ == 0) {
            poller.source = g_unix_fd_source_new(fd_, static_cast<GIOCondition>(G_IO_IN | G_IO_ERR | G_IO_HUP));
            g_source_set_callback(poller.source, G_SOURCE_FUNC(onReadable),
                                  new std::weak_ptr<InotifyInstance>(weak_from_this()), forgetInstance);
            g_source_attach(poller.source, core.context);
        }
    }

    void detach(Core& core)
    {
        std::erase(cores_, &core);
        const auto poller = pollers_.find(core.context);
        if (poller != pollers_.end() && --poller->second.users == 0) {
            g_source_destroy(poller->second.source);
            g_source_unref(poller->second.source);
            pollers_.erase(poller);
        }
    }

    // The descriptor of a watch on `path`, or -1.
    int addWatch(const std::string& path)
    {
        if (path.find('\0') != std::string::npos) {
            return -1;
        }
        const int watch = ::inotify_add_watch(fd_, path.c_str(), kEventMask);
        if (watch >= 0) {
            ++users_[watch];
        }
        return watch;
    }

    void releaseWatch(int watch)
    {
        const auto users = users_.find(watch);
        if (users != users_.end() && --users->second == 0) {
            ::inotify_rm_watch(fd_, watch);
            users_.erase(users);
        }
    }

    // Reads every queued event and watches each affected path afresh; returns
    // what to tell whom. Watchers that could not watch again give up the
    // instance through `released`.
    std::vector<Delivery> readEvents(std::vector<std::shared_ptr<InotifyInstance>>& released);

private:
    struct Poller {
        GSource* source = nullptr;
        int users = 0;
    };

    explicit InotifyInstance(int fd) : fd_(fd) {}

    static gboolean onReadable(gint, GIOCondition, gpointer data);
    static void forgetInstance(gpointer data) { delete static_cast<std::weak_ptr<InotifyInstance>*>(data); }

    const int fd_;
    std::vector<Core*> cores_;
    std::map<GMainContext*, Poller> pollers_;
    std::map<int, int> users_;
};

// Watches the core's path again; false (and the core waiting) when it cannot.
bool rearm(Core& core, std::vector<std::shared_ptr<InotifyInstance>>& released)
{
    if (!core.instance || !core.path) {
        return false;
    }
    const int watch = core.instance->addWatch(*core.path);
    if (core.watchDescriptor >= 0) {
        core.instance->releaseWatch(core.watchDescriptor);
    }
    core.watchDescriptor = watch;
    if (watch >= 0) {
        return true;
    }
    core.instance->detach(core);
    released.push_back(std::move(core.instance));
    return false;
}

// Leaves the instance and forgets the path; the instance is dropped by the
// caller after the lock.
void disarm(Core& core, std::vector<std::shared_ptr<InotifyInstance>>& released)
{
    if (core.instance) {
        if (core.watchDescriptor >= 0) {
            core.instance->releaseWatch(core.watchDescriptor);
        }
        core.instance->detach(core);
        released.push_back(std::move(core.instance));
    }
    core.watchDescriptor = -1;
    core.path.reset();
    core.handler = nullptr;
    ++core.generation;
}

std::vector<Delivery> InotifyInstance::readEvents(std::vector<std::shared_ptr<InotifyInstance>>& released)
{
    std::set<int> touched;
    bool overflow = false;
    alignas(inotify_event) char buffer[4096];
    while (true) {
        const ssize_t count = ::read(fd_, buffer, sizeof buffer);
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count <= 0) {
            break;
        }
        for (ssize_t offset = 0; offset + static_cast<ssize_t>(sizeof(inotify_event)) <= count;) {
            inotify_event event{};
            std::copy_n(buffer + offset, sizeof event, reinterpret_cast<char*>(&event));
            offset += static_cast<ssize_t>(sizeof event + event.len);
            if (event.mask & IN_Q_OVERFLOW) {
                overflow = true;
                continue;
            }
            touched.insert(event.wd);
            if (event.mask & IN_IGNORED) {
                // The system has removed this watch itself.
                users_.erase(event.wd);
            }
        }
    }
    std::vector<Delivery> deliveries;
    // Re-arming may take a watcher off the list.
    for (Core* core : std::vector<Core*>(cores_)) {
        if (!overflow && !touched.contains(core->watchDescriptor)) {
            continue;
        }
        const bool watching = rearm(*core, released);
        if (core->pauses == 0) {
            deliveries.push_back({core->shared_from_this(), core->handler, watching ? 1 : 2, core->generation});
        }
    }
    return deliveries;
}

// Calls the handler unless the watcher was stopped or moved on meanwhile
// (possibly by an earlier call).
void deliver(const Delivery& delivery)
{
    for (int i = 0; i < delivery.times && delivery.handler; ++i) {
        {
            const std::lock_guard guard(watchLock());
            if (delivery.core->generation != delivery.generation) {
                return;
            }
        }
        delivery.handler();
    }
}

// Runs a delivery on its watcher's own context; it holds the watcher weakly.
void deliverLater(Delivery delivery)
{
    struct Later {
        std::weak_ptr<Core> core;
        DocumentWatcher::Handler handler;
        int times;
        std::uint64_t generation;
    };
    GMainContext* context = delivery.core->context;
    auto* later = new Later{delivery.core, std::move(delivery.handler), delivery.times, delivery.generation};
    GSource* source = g_idle_source_new();
    g_source_set_priority(source, G_PRIORITY_DEFAULT);
    g_source_set_callback(
        source,
        +[](gpointer data) -> gboolean {
            const auto* due = static_cast<Later*>(data);
            if (auto core = due->core.lock()) {
                deliver({std::move(core), due->handler, due->times, due->generation});
            }
            return G_SOURCE_REMOVE;
        },
        later, +[](gpointer data) { delete static_cast<Later*>(data); });
    g_source_attach(source, context);
    g_source_unref(source);
}

gboolean InotifyInstance::onReadable(gint, GIOCondition, gpointer data)
{
    const auto instance = static_cast<std::weak_ptr<InotifyInstance>*>(data)->lock();
    if (!instance) {
        return G_SOURCE_REMOVE;
    }
    std::vector<std::shared_ptr<InotifyInstance>> released;
    std::vector<Delivery> deliveries;
    {
        const std::lock_guard guard(watchLock());
        deliveries = instance->readEvents(released);
    }
    GMainContext* here = g_source_get_context(g_main_current_source());
    for (Delivery& delivery : deliveries) {
        if (delivery.core->context == here) {
            deliver(delivery);
        } else {
            deliverLater(std::move(delivery));
        }
    }
    return G_SOURCE_CONTINUE;
}

} // namespace

DocumentWatcher::DocumentWatcher() : core_(std::make_shared<Core>()) {}

DocumentWatcher::~DocumentWatcher()
{
    stop();
}

void DocumentWatcher::watch(const std::filesystem::path& url, Handler handler)
{
    std::vector<std::shared_ptr<InotifyInstance>> released;
    Handler failed;
    {
        const std::lock_guard guard(watchLock());
        disarm(*core_, released);
        core_->path = url.native();
        core_->handler = std::move(handler);
        core_->instance = InotifyInstance::acquire();
        if (core_->instance) {
            core_->instance->attach(*core_);
        }
        if (!rearm(*core_, released)) {
            failed = core_->handler;
        }
    }
    if (failed) {
        failed();
    }
}

void DocumentWatcher::stop()
{
    std::vector<std::shared_ptr<InotifyInstance>> released;
    const std::lock_guard guard(watchLock());
    disarm(*core_, released);
}

DocumentWatcher::Pause DocumentWatcher::pause()
{
    const std::lock_guard guard(watchLock());
    ++core_->pauses;
    return Pause(core_);
}

DocumentWatcher::State DocumentWatcher::state() const
{
    const std::lock_guard guard(watchLock());
    if (!core_->path) {
        return State::idle;
    }
    return core_->watchDescriptor >= 0 ? State::armed : State::waiting;
}

DocumentWatcher::Pause& DocumentWatcher::Pause::operator=(Pause&& other) noexcept
{
    if (this != &other) {
        release();
        core_ = std::move(other.core_);
    }
    return *this;
}

DocumentWatcher::Pause::~Pause()
{
    release();
}

void DocumentWatcher::Pause::release()
{
    const auto core = std::exchange(core_, {}).lock();
    if (!core) {
        return;
    }
    // What the paused-for write caused is queued already: read it now, while
    // this watcher still ignores it. Other watchers hear of theirs later, on
    // their own contexts, never inside the caller's save.
    std::vector<std::shared_ptr<InotifyInstance>> released;
    std::vector<Delivery> deliveries;
    {
        const std::lock_guard guard(watchLock());
        if (core->instance) {
            deliveries = core->instance->readEvents(released);
        }
        --core->pauses;
    }
    for (Delivery& delivery : deliveries) {
        deliverLater(std::move(delivery));
    }
}

} // namespace tolm::platform
