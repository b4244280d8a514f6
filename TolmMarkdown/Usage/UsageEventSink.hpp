#pragma once

#include "Usage/UsageEvent.hpp"

#include <string>

namespace tolm::usage {

// Where checked usage events go.
class UsageEventSink {
public:
    virtual ~UsageEventSink() = default;

    // Called once at launch with the installation identifier.
    virtual void start(const std::string& installationID) = 0;
    virtual void send(const UsageEvent& event) = 0;
};

} // namespace tolm::usage
