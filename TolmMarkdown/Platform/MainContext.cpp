#include "Platform/MainContext.hpp"

#include <glib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <mutex>

namespace tolm::platform {
namespace {

// Normal posted callbacks run at the default priority, as
// g_main_context_invoke's do: among other events, not after every redraw.
// GTK lays out and draws at G_PRIORITY_HIGH_IDLE + 20, between the two idle
// priorities.
GSource* postedSource(Scheduler::Priority priority = Scheduler::Priority::normal)
{
    GSource* source = g_idle_source_new();
    switch (priority) {
    case Scheduler::Priority::normal:
        g_source_set_priority(source, G_PRIORITY_DEFAULT);
        break;
    case Scheduler::Priority::beforeRedraw:
        g_source_set_priority(source, G_PRIORITY_HIGH_IDLE);
        break;
    case Scheduler::Priority::afterRedraw:
        g_source_set_priority(source, G_PRIORITY_DEFAULT_IDLE);
        break;
    }
    return source;
}

// One scheduled callback on a main context. Its GSource holds a reference to
// it until the source is destroyed, so a dispatch never outlives the task.
// With `work`, the source is made only once the work has run on a worker.
class ContextTask final : public ScheduledTask::Control, public std::enable_shared_from_this<ContextTask> {
public:
    ContextTask(GMainContext* context, std::function<void()> work, std::function<void()> callback)
        : context_(g_main_context_ref(context)), work_(std::move(work)), callback_(std::move(callback))
    {
    }
    ~ContextTask() override { g_main_context_unref(context_); }
    ContextTask(const ContextTask&) = delete;
    ContextTask& operator=(const ContextTask&) = delete;

    void attach(GSource* source)
    {
        g_source_set_callback(source, dispatch, new std::shared_ptr<ContextTask>(shared_from_this()),
                              [](gpointer data) { delete static_cast<std::shared_ptr<ContextTask>*>(data); });
        {
            const std::lock_guard guard(lock_);
            if (pending_) {
                source_ = g_source_ref(source);
                g_source_attach(source, context_);
            }
        }
        g_source_unref(source);
    }

    // On a worker: runs the work unless cancelled, then queues the callback.
    void runWork()
    {
        std::function<void()> work;
        {
            const std::lock_guard guard(lock_);
            if (!pending_) {
                return;
            }
            work = std::move(work_);
        }
        work();
        attach(postedSource());
    }

    void cancel() override
    {
        GSource* source = nullptr;
        std::function<void()> work;
        std::function<void()> callback;
        {
            const std::lock_guard guard(lock_);
            pending_ = false;
            source = std::exchange(source_, nullptr);
            work = std::move(work_);
            callback = std::move(callback_);
        }
        if (source != nullptr) {
            g_source_destroy(source);
            g_source_unref(source);
        }
        // What the callbacks captured is freed here, outside the lock.
    }

    bool pending() const override
    {
        const std::lock_guard guard(lock_);
        return pending_;
    }

private:
    static gboolean dispatch(gpointer data)
    {
        ContextTask& task = **static_cast<std::shared_ptr<ContextTask>*>(data);
        std::function<void()> callback;
        GSource* source = nullptr;
        {
            const std::lock_guard guard(task.lock_);
            if (!task.pending_) {
                return G_SOURCE_REMOVE;
            }
            task.pending_ = false;
            callback = std::move(task.callback_);
            source = std::exchange(task.source_, nullptr);
        }
        // GLib holds the source while it dispatches.
        g_source_unref(source);
        callback();
        return G_SOURCE_REMOVE;
    }

    GMainContext* const context_;
    mutable std::mutex lock_;
    bool pending_ = true;
    GSource* source_ = nullptr;
    std::function<void()> work_;
    std::function<void()> callback_;
};

void runOnWorker(gpointer data, gpointer)
{
    const std::unique_ptr<std::shared_ptr<ContextTask>> task(static_cast<std::shared_ptr<ContextTask>*>(data));
    (*task)->runWork();
}

// One pool for the process: its threads are made as work arrives and are
// shared by every scheduler.
GThreadPool* workerPool()
{
    static GThreadPool* const pool = [] {
        const int threads = static_cast<int>(std::clamp(g_get_num_processors(), 2U, 8U));
        return g_thread_pool_new(runOnWorker, nullptr, threads, FALSE, nullptr);
    }();
    return pool;
}

guint milliseconds(std::chrono::steady_clock::duration delay)
{
    using Milliseconds = std::chrono::duration<double, std::milli>;
    const double count = std::ceil(std::chrono::duration_cast<Milliseconds>(delay).count());
    return static_cast<guint>(std::clamp(count, 0.0, static_cast<double>(std::numeric_limits<guint>::max())));
}

} // namespace

MainContextScheduler::MainContextScheduler() : MainContextScheduler(g_main_context_ref_thread_default())
{
    // The delegated constructor took its own reference.
    g_main_context_unref(context_);
}

MainContextScheduler::MainContextScheduler(GMainContext* context)
    : context_(g_main_context_ref(context)), owner_(std::this_thread::get_id())
{
}

MainContextScheduler::~MainContextScheduler()
{
    g_main_context_unref(context_);
}

std::chrono::steady_clock::time_point MainContextScheduler::now() const
{
    return std::chrono::steady_clock::now();
}

ScheduledTask MainContextScheduler::post(std::function<void()> callback, Priority priority)
{
    checkThread();
    auto task = std::make_shared<ContextTask>(context_, nullptr, std::move(callback));
    task->attach(postedSource(priority));
    return ScheduledTask(task);
}

ScheduledTask MainContextScheduler::postAfter(std::chrono::steady_clock::duration delay,
                                              std::function<void()> callback)
{
    checkThread();
    auto task = std::make_shared<ContextTask>(context_, nullptr, std::move(callback));
    task->attach(g_timeout_source_new(milliseconds(delay)));
    return ScheduledTask(task);
}

ScheduledTask MainContextScheduler::startInBackground(std::function<void()> work, std::function<void()> deliver)
{
    checkThread();
    auto task = std::make_shared<ContextTask>(context_, std::move(work), std::move(deliver));
    g_thread_pool_push(workerPool(), new std::shared_ptr<ContextTask>(task), nullptr);
    return ScheduledTask(task);
}

void MainContextScheduler::checkThread() const
{
#ifndef NDEBUG
    if (std::this_thread::get_id() != owner_) {
        std::fputs("MainContextScheduler used from a thread other than the one that made it\n", stderr);
        std::abort();
    }
#endif
}

} // namespace tolm::platform
