/*
 * Keeps one CSS provider on the default display and refills it when the style manager's dark
 * property changes. The constructor and onDarkChanged both go through load(), which builds the
 * text with styleSheet.
 */
#include "Services/Gtk/AppearanceStyles.hpp"

#include "Services/EntryActionButtonFace.hpp"
#include "Services/NamedColour.hpp"

#include <adwaita.h>

namespace tolm::services {

AppearanceStyles::AppearanceStyles() : provider_(gtk_css_provider_new())
{
    gtk_style_context_add_provider_for_display(gdk_display_get_default(), GTK_STYLE_PROVIDER(provider_.get()),
                                               GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    handler_ = platform::ScopedSignalHandler::connect(adw_style_manager_get_default(), "notify::dark",
                                                      G_CALLBACK(&AppearanceStyles::onDarkChanged), this);
    // The signal reports changes only, so the first sheet has to be loaded by hand.
    load();
}

AppearanceStyles::~AppearanceStyles()
{
    // The display holds its own reference to the provider; releasing provider_ alone would leave
    // the styles in force.
    gtk_style_context_remove_provider_for_display(gdk_display_get_default(), GTK_STYLE_PROVIDER(provider_.get()));
}

std::string AppearanceStyles::styleSheet(bool dark)
{
    std::string css;
    // These definitions supply the @names used by the button rules that follow, so both parts must
    // be built for the same dark value.
    for (NamedColour colour : kAllNamedColours) {
        css += "@define-color " + std::string(colourName(colour)) + " " + std::string(colourValue(colour, dark)) +
               ";\n";
    }
    return css + entryActionButtonCSS(dark);
}

void AppearanceStyles::onDarkChanged(GObject*, GParamSpec*, gpointer self)
{
    static_cast<AppearanceStyles*>(self)->load();
}

void AppearanceStyles::load()
{
    const std::string css = styleSheet(adw_style_manager_get_dark(adw_style_manager_get_default()));
    // Loading replaces the provider's earlier content, so light and dark rules never pile up.
    gtk_css_provider_load_from_data(provider_.get(), css.c_str(), static_cast<gssize>(css.size()));
}

} // namespace tolm::services
