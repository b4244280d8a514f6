#pragma once

#include <sigc++/signal.h>

namespace tolm::platform {

// The desktop's light/dark setting and its change notifications, delivered on
// the main context. Tests put a fake in its place: CI has no desktop portal.
class DesktopAppearance {
public:
    virtual ~DesktopAppearance() = default;

    virtual bool prefersDark() const = 0;
    // Emitted for every theme change the desktop announces.
    virtual sigc::signal<void()>& signalChanged() = 0;
};

} // namespace tolm::platform
