/*
 * Supplies the CSS for the reading area, from banners and the find bar to the outline, and
 * installs it for the whole default display, so its classes match in each window there.
 */
#include "Reader/Gtk/ReaderStyles.hpp"

#include "Services/Gtk/StyleSheets.hpp"

namespace tolm::reader {
namespace {

constexpr const char* kStyleSheet = R"css(
.reader-screen { background-color: @ReadingSurface; }
.viewer-scrim { background-color: black; opacity: 0; }
.viewer-scrim.presented { opacity: 0.58; transition: opacity 140ms ease-in-out; }
.viewer-scrim.dismissing { opacity: 0; transition: opacity 100ms ease-in-out; }
.reader-secondary { color: @SecondaryText; }
.reader-primary { color: @PrimaryText; }
.reader-banner { background-color: @SidebarBackground; border-bottom: 1px solid @Border; }
.reader-error-banner { background-color: @SidebarBackground; }
.reader-capsule { border-radius: 999px; padding: 8px; background-color: alpha(@ReadingSurface, 0.8); }
.reader-success { color: #34c759; }
.reader-accent { color: @Accent; }
.reader-warning { color: #ff9500; }
.reader-diff { background-color: @ReadingSurface; }
.reader-diff-bar { background-color: @Accent; min-width: 2px; }
.reader-diff-removed { color: @SecondaryText; }
.find-bar { background-color: @SidebarBackground; border-bottom: 1px solid @Border; padding-top: 8px; padding-bottom: 8px; }
.find-row { background-color: @ReadingSurface; border-radius: 8px; border: 1px solid @Border; padding: 4px 4px 4px 10px; }
.replace-row { padding: 4px 6px 4px 10px; }
.find-row.focused { border: 1.5px solid @Accent; }
.find-row entry, .find-row entry:focus-within { background: none; border: none; box-shadow: none; outline: none; color: @PrimaryText; }
.find-divider { background-color: @Border; min-width: 1px; min-height: 14px; margin-left: 4px; margin-right: 4px; }
.find-status { color: @SecondaryText; font-feature-settings: "tnum"; }
.outline { background-color: @ReadingSurface; }
.outline-row { padding: 0; font-weight: normal; }
.outline-marker { background-color: @Accent; border-radius: 2px; min-width: 2.5px; min-height: 16px; }
.outline-active { color: @Accent; font-weight: 600; }
.outline-primary { color: @PrimaryText; }
.outline-secondary { color: @SecondaryText; }
.outline-medium { font-weight: 500; }
)css";

} // namespace

// Needs GTK initialised first: without an open display get_default() returns null.
void ReaderStyles::install()
{
    services::installStyleSheet(Gdk::Display::get_default(), kStyleSheet);
}

} // namespace tolm::reader
