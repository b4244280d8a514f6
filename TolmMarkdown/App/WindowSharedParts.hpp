#pragma once

#include <sigc++/signal.h>

#include <functional>

namespace tolm::platform {
class Scheduler;
}
namespace tolm::session {
class TextClipboard;
class UsageRecorder;
} // namespace tolm::session

namespace tolm::app {

// What every main window shares with the others besides the application
// services: the main-loop scheduler, the usage recorder, the clipboard, and
// whether the application is in front and the machine awake. Outlives every
// window.
struct WindowSharedParts {
    platform::Scheduler& scheduler;
    session::UsageRecorder& usage;
    session::TextClipboard& clipboard;
    std::function<bool()> applicationIsActive;
    // Every change of applicationIsActive().
    sigc::signal<void(bool)>* applicationActiveChanged = nullptr;
    sigc::signal<void(bool)>* machineAwakeChanged = nullptr;
};

} // namespace tolm::app
