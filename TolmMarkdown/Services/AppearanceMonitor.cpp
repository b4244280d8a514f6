#include "Services/AppearanceMonitor.hpp"

#include "Platform/PortalDesktopAppearance.hpp"

#include <glib.h>

namespace tolm::services {

AppearanceMonitor::AppearanceMonitor() : AppearanceMonitor(std::make_unique<platform::PortalDesktopAppearance>()) {}

AppearanceMonitor::AppearanceMonitor(std::unique_ptr<platform::DesktopAppearance> desktop)
    : desktop_(std::move(desktop)), self_(std::make_shared<AppearanceMonitor*>(this))
{
    connection_ = desktop_->signalChanged().connect([this] { themeChanged(); });
}

AppearanceMonitor::~AppearanceMonitor() { connection_.disconnect(); }

void AppearanceMonitor::themeChanged()
{
    using Handle = std::weak_ptr<AppearanceMonitor*>;
    g_idle_add_full(
        G_PRIORITY_DEFAULT,
        [](gpointer data) -> gboolean {
            if (auto self = static_cast<Handle*>(data)->lock()) {
                AppearanceMonitor& monitor = **self;
                monitor.epoch_.set(monitor.epoch_.get() + 1);
            }
            return G_SOURCE_REMOVE;
        },
        new Handle(self_), [](gpointer data) { delete static_cast<Handle*>(data); });
}

} // namespace tolm::services
