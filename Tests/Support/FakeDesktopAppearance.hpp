#pragma once

#include "Platform/DesktopAppearance.hpp"

#include <glib.h>

namespace tolm::test {

// A desktop whose theme the test switches.
class FakeDesktopAppearance : public platform::DesktopAppearance {
public:
    bool prefersDark() const override { return dark; }
    sigc::signal<void()>& signalChanged() override { return changed; }

    void switchTo(bool toDark)
    {
        dark = toDark;
        changed.emit();
    }

    bool dark = false;
    sigc::signal<void()> changed;
};

// Runs the main context until nothing is pending.
inline void drainMainContext()
{
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
}

} // namespace tolm::test
