#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <thread>
#include <type_traits>
#include <utility>

using GMainContext = struct _GMainContext;

namespace tolm::platform {

class Scheduler;

// A handle on one scheduled callback. Dropping the handle, or cancel(), takes
// the callback back: it never runs afterwards and what it captured is freed.
// Background work that takes a std::stop_token sees a stop requested then.
// Move-only, so exactly one owner decides the callback's lifetime.
class ScheduledTask {
public:
    // What a scheduler shares with the handles it gives out.
    class Control {
    public:
        virtual ~Control() = default;
        virtual void cancel() = 0;
        virtual bool pending() const = 0;
    };

    ScheduledTask() = default;
    explicit ScheduledTask(std::shared_ptr<Control> control) : control_(std::move(control)) {}
    ~ScheduledTask() { cancel(); }

    ScheduledTask(ScheduledTask&& other) noexcept = default;
    ScheduledTask& operator=(ScheduledTask&& other) noexcept
    {
        if (this != &other) {
            cancel();
            control_ = std::move(other.control_);
            stop_ = std::move(other.stop_);
        }
        return *this;
    }
    ScheduledTask(const ScheduledTask&) = delete;
    ScheduledTask& operator=(const ScheduledTask&) = delete;

    void cancel()
    {
        stop_.request_stop();
        if (control_) {
            control_->cancel();
            control_.reset();
        }
    }

    // Whether the callback is still to run.
    explicit operator bool() const { return control_ && control_->pending(); }

private:
    friend class Scheduler;

    std::shared_ptr<Control> control_;
    // Only for background work; without a state, requesting a stop does nothing.
    std::stop_source stop_{std::nostopstate};
};

// Runs callbacks on one main context's thread, now, after a delay, or after
// work done on a worker thread. Main-thread objects hold the tasks they
// schedule, so nothing runs for an object that is gone.
class Scheduler {
public:
    Scheduler() = default;
    virtual ~Scheduler() = default;
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // Monotonic: never goes back when the wall clock is set.
    virtual std::chrono::steady_clock::time_point now() const = 0;

    // Where a posted callback falls among the main loop's other work.
    enum class Priority {
        // Among other events, in order of posting.
        normal,
        // Once no event is pending, but before the next frame is laid out
        // and drawn: a view that coalesces model changes shows them in that frame.
        beforeRedraw,
        // Once the loop is idle, after layout and drawing: what needs the
        // widgets' new sizes.
        afterRedraw,
    };

    // Runs `callback` on a later turn of the main loop.
    [[nodiscard]] ScheduledTask post(std::function<void()> callback)
    {
        return post(std::move(callback), Priority::normal);
    }
    [[nodiscard]] virtual ScheduledTask post(std::function<void()> callback, Priority priority) = 0;

    [[nodiscard]] virtual ScheduledTask postAfter(std::chrono::steady_clock::duration delay,
                                                  std::function<void()> callback) = 0;

    // work() runs on a worker thread; done(result) then runs on the main
    // context, unless the handle was dropped or cancelled first. `work` must
    // capture only what a worker may touch (values, thread-safe objects). A
    // `work` taking a std::stop_token is told when the handle is dropped or
    // cancelled, so a long job can give up early.
    template <typename Work, typename Done>
    [[nodiscard]] ScheduledTask runInBackground(Work work, Done done)
    {
        std::stop_source stop;
        auto sharedWork = std::make_shared<Work>(std::move(work));
        auto call = [sharedWork, token = stop.get_token()]() -> decltype(auto) {
            if constexpr (std::is_invocable_v<Work&, std::stop_token>) {
                return (*sharedWork)(token);
            } else {
                return (*sharedWork)();
            }
        };
        using Result = std::invoke_result_t<decltype(call)&>;
        auto sharedDone = std::make_shared<Done>(std::move(done));
        ScheduledTask task;
        if constexpr (std::is_void_v<Result>) {
            task = startInBackground(std::move(call), [sharedDone] { (*sharedDone)(); });
        } else {
            auto slot = std::make_shared<std::optional<Result>>();
            task = startInBackground([call = std::move(call), slot] { slot->emplace(call()); },
                                     [sharedDone, slot] { (*sharedDone)(std::move(**slot)); });
        }
        task.stop_ = std::move(stop);
        return task;
    }

protected:
    // `work` runs on a worker, then `deliver` on the main context unless the
    // task was cancelled; `deliver` reads what `work` stored.
    virtual ScheduledTask startInBackground(std::function<void()> work, std::function<void()> deliver) = 0;
};

// The scheduler of the running program: a GLib main context (the thread's
// default one when it is made) and a worker pool shared by the process.
// Debug builds check that it is used from the thread that made it.
class MainContextScheduler final : public Scheduler {
public:
    MainContextScheduler();
    explicit MainContextScheduler(GMainContext* context);
    ~MainContextScheduler() override;

    using Scheduler::post;

    std::chrono::steady_clock::time_point now() const override;
    [[nodiscard]] ScheduledTask post(std::function<void()> callback, Priority priority) override;
    [[nodiscard]] ScheduledTask postAfter(std::chrono::steady_clock::duration delay,
                                          std::function<void()> callback) override;

    GMainContext* context() const { return context_; }

protected:
    ScheduledTask startInBackground(std::function<void()> work, std::function<void()> deliver) override;

private:
    void checkThread() const;

    GMainContext* context_;
    [[maybe_unused]] std::thread::id owner_;
};

} // namespace tolm::platform
