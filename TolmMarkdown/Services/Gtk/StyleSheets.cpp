#include "Services/Gtk/StyleSheets.hpp"

#include <gtkmm/cssprovider.h>
#include <gtkmm/stylecontext.h>

#include <set>
#include <string>
#include <utility>

namespace tolm::services {

void installStyleSheet(const Glib::RefPtr<Gdk::Display>& display, std::string_view css, unsigned priority)
{
    if (!display) {
        return;
    }
    // Keyed by the text, not its address: two views sharing one sheet still add one provider.
    static std::set<std::pair<const GdkDisplay*, std::string>> installed;
    if (!installed.emplace(display->gobj(), std::string(css)).second) {
        return;
    }
    auto provider = Gtk::CssProvider::create();
    provider->load_from_data(std::string(css));
    Gtk::StyleContext::add_provider_for_display(display, provider, priority);
}

} // namespace tolm::services
