/*
 * Holds the style rules for the main window's parts as one CSS text and installs it on the default
 * display.
 */
#include "App/Gtk/WindowStyles.hpp"

#include "Services/Gtk/StyleSheets.hpp"

#include <gdkmm/display.h>

namespace tolm::app {
namespace {

constexpr const char* kStyleSheet = R"css(
.main-canvas { background-color: @Canvas; }
.file-panel { background-color: @SidebarBackground; }
/* The divider draws the panel's one edge line; the theme's sidebar border would double it. */
.file-panel .sidebar { border-style: none; }
.file-panel-divider-line { background-color: @Border; }
.outline-column > separator { background-color: @Border; }
.drop-overlay {
  border: 2px solid @Accent;
  border-radius: 16px;
  background-color: alpha(@Accent, 0.08);
}
.drop-overlay-hint { color: @PrimaryText; font-weight: bold; font-size: 1.1em; }
.about-card { background-color: alpha(currentColor, 0.06); border-radius: 12px; padding: 14px; }
.about-privacy { font-size: 0.95em; }
.toolbar-state-icon { min-width: 28px; min-height: 28px; padding: 0; border-radius: 7px; background: none; }
.toolbar-state-icon.toolbar-active { color: @Accent; background-color: alpha(@Accent, 0.14); }
.toolbar-state-icon:hover { background-color: alpha(@PrimaryText, 0.07); }
.breadcrumb-badge {
  padding: 5px 9px;
  border-radius: 999px;
  background-color: @ReadingSurface;
  border: 1px solid alpha(@Border, 0.7);
}
.breadcrumb-badge-title { color: @PrimaryText; font-weight: 600; font-size: 13px; }
/* Path segments sit 4 px apart like the chevrons; the theme's button padding and bold would not. */
button.breadcrumb-segment, .breadcrumb-segment > button { padding: 2px 4px; min-height: 0; min-width: 0; }
.breadcrumb-folder, .breadcrumb-chevron { color: @SecondaryText; }
.breadcrumb-folder { font-weight: normal; }
.breadcrumb-chevron { -gtk-icon-size: 10px; }
/* The typeface choices fit the popover's 300 px beside their 92 px label. */
#reading-appearance-popover .linked > button { padding-left: 6px; padding-right: 6px; min-width: 0; }
.breadcrumb-file { color: @PrimaryText; font-weight: 500; font-size: 13px; }
)css";

} // namespace

void WindowStyles::install()
{
    // There is no default display before GTK has opened one, so install() has to come after that.
    services::installStyleSheet(Gdk::Display::get_default(), kStyleSheet);
}

} // namespace tolm::app
