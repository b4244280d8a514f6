#include "App/Gtk/WindowStyles.hpp"

#include <gdkmm/display.h>
#include <gtkmm/cssprovider.h>
#include <gtkmm/stylecontext.h>

namespace tolm::app {
namespace {

constexpr const char* kStyleSheet = R"css(
.main-canvas { background-color: @Canvas; }
.file-panel { background-color: @SidebarBackground; }
.file-panel-divider-line { background-color: @Border; }
.drop-overlay {
  border: 2px solid @Accent;
  border-radius: 16px;
  background-color: alpha(@Accent, 0.08);
}
.drop-overlay-hint { color: @PrimaryText; font-weight: bold; font-size: 1.1em; }
.about-card { background-color: alpha(currentColor, 0.06); border-radius: 12px; padding: 14px; }
.about-privacy { font-size: 0.95em; }
)css";

} // namespace

void WindowStyles::install()
{
    static bool installed = false;
    if (installed) {
        return;
    }
    installed = true;
    auto provider = Gtk::CssProvider::create();
    provider->load_from_data(kStyleSheet);
    Gtk::StyleContext::add_provider_for_display(Gdk::Display::get_default(), provider,
                                                GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
}

} // namespace tolm::app
