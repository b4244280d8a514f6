#pragma once

#include <sigc++/connection.h>

#include <utility>

namespace tolm::platform {

// A signal connection that ends with its holder: destroying it, or giving it
// another connection, disconnects the slot, so a handler that captured its
// owner never runs after the owner is gone.
class ScopedConnection {
public:
    ScopedConnection() = default;
    // Implicit, so that `held = signal.connect(...)` reads as it does for a plain connection.
    ScopedConnection(sigc::connection connection) noexcept : connection_(std::move(connection)) {}
    ~ScopedConnection() { connection_.disconnect(); }

    ScopedConnection(ScopedConnection&& other) noexcept : connection_(std::exchange(other.connection_, {})) {}
    ScopedConnection& operator=(ScopedConnection&& other) noexcept
    {
        if (this != &other) {
            connection_.disconnect();
            connection_ = std::exchange(other.connection_, {});
        }
        return *this;
    }
    ScopedConnection(const ScopedConnection&) = delete;
    ScopedConnection& operator=(const ScopedConnection&) = delete;

    void disconnect() { connection_.disconnect(); }
    bool connected() const { return connection_.connected(); }

private:
    sigc::connection connection_;
};

} // namespace tolm::platform
