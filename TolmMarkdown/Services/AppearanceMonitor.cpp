/*
 * Answers each desktop notification by posting a task that raises the epoch by one.
 */
#include "Services/AppearanceMonitor.hpp"

#include "Platform/PortalDesktopAppearance.hpp"

namespace tolm::services {

AppearanceMonitor::AppearanceMonitor() : AppearanceMonitor(std::make_unique<platform::PortalDesktopAppearance>()) {}

AppearanceMonitor::AppearanceMonitor(std::unique_ptr<platform::DesktopAppearance> desktop)
    : desktop_(std::move(desktop))
{
    connection_ = desktop_->signalChanged().connect([this] { themeChanged(); });
}

void AppearanceMonitor::themeChanged()
{
    // Tasks that test false are dropped before another is added, so the list does not grow with
    // every change.
    std::erase_if(steps_, [](const platform::ScheduledTask& step) { return !step; });
    steps_.push_back(scheduler_.post([this] { epoch_.set(epoch_.get() + 1); }));
}

} // namespace tolm::services
