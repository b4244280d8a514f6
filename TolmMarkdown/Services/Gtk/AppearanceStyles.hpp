#pragma once

#include "Platform/GObjectPtr.hpp"
#include "Platform/ScopedSignalHandler.hpp"

#include <gtk/gtk.h>

#include <string>

namespace tolm::services {

// The application's own style sheet on the default display: the named
// colours (@Canvas, @Accent, ...) and the entry action buttons, for the light
// or the dark appearance, swapped whenever libadwaita's style manager turns
// dark or light. Create once, after the display exists.
class AppearanceStyles {
public:
    AppearanceStyles();
    ~AppearanceStyles();

    AppearanceStyles(const AppearanceStyles&) = delete;
    AppearanceStyles& operator=(const AppearanceStyles&) = delete;

    // The style sheet for one appearance.
    static std::string styleSheet(bool dark);

private:
    static void onDarkChanged(GObject* manager, GParamSpec* property, gpointer self);
    void load();

    platform::GObjectPtr<GtkCssProvider> provider_;
    platform::ScopedSignalHandler handler_;
};

} // namespace tolm::services
