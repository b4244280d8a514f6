#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <type_traits>
#include <utility>

using GMainContext = struct _GMainContext;

namespace tolm::platform {

// A handle on one scheduled callback. Dropping the handle, or cancel(), takes
// the callback back: it never runs afterwards and what it captured is freed.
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
        }
        return *this;
    }
    ScheduledTask(const ScheduledTask&) = delete;
    ScheduledTask& operator=(const ScheduledTask&) = delete;

    void cancel()
    {
        if (control_) {
            control_->cancel();
            control_.reset();
        }
    }

    // Whether the callback is still to run.
    explicit operator bool() const { return control_ && control_->pending(); }

private:
    std::shared_ptr<Control> control_;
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

    // Runs `callback` on a later turn of the main loop.
    [[nodiscard]] virtual ScheduledTask post(std::function<void()> callback) = 0;

    [[nodiscard]] virtual ScheduledTask postAfter(std::chrono::steady_clock::duration delay,
                                                  std::function<void()> callback) = 0;

    // work() runs on a worker thread; done(result) then runs on the main
    // context, unless the handle was dropped or cancelled first. `work` must
    // capture only what a worker may touch (values, thread-safe objects).
    template <typename Work, typename Done>
    [[nodiscard]] ScheduledTask runInBackground(Work work, Done done)
    {
        using Result = std::invoke_result_t<Work&>;
        auto sharedWork = std::make_shared<Work>(std::move(work));
        auto sharedDone = std::make_shared<Done>(std::move(done));
        if constexpr (std::is_void_v<Result>) {
            return startInBackground([sharedWork] { (*sharedWork)(); }, [sharedDone] { (*sharedDone)(); });
        } else {
            auto slot = std::make_shared<std::optional<Result>>();
            return startInBackground([sharedWork, slot] { slot->emplace((*sharedWork)()); },
                                     [sharedDone, slot] { (*sharedDone)(std::move(**slot)); });
        }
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

    std::chrono::steady_clock::time_point now() const override;
    [[nodiscard]] ScheduledTask post(std::function<void()> callback) override;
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
