#pragma once

#include <functional>

using GSource = struct _GSource;

namespace tolm::platform {

// While it lives, SIGTERM (a logout, a service manager) no longer ends the
// process at once: `requested` runs on the thread-default main context
// instead, so the program can leave its main loop and write what it holds.
class TerminationRequest {
public:
    explicit TerminationRequest(std::function<void()> requested);
    ~TerminationRequest();

    TerminationRequest(const TerminationRequest&) = delete;
    TerminationRequest& operator=(const TerminationRequest&) = delete;

private:
    std::function<void()> requested_;
    GSource* source_;
};

} // namespace tolm::platform
