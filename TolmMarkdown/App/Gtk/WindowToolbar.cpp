/*
 * Builds the window's header bar and keeps its controls in step with the session. Clicks go out to
 * the window commands or to parts of the session; the look of the controls comes back the other
 * way, through session signals that run refresh(), which applies a fresh WindowToolbarState. A
 * click handler therefore sets no highlight itself. build() must come first, since refresh() and
 * the handlers from followSession() use its widgets without checking them.
 */
#include "App/Gtk/WindowToolbar.hpp"

#include "App/Gtk/BreadcrumbBar.hpp"
#include "App/Gtk/ReadEditControl.hpp"
#include "App/Gtk/ReadingAppearancePopover.hpp"
#include "Screens/Gtk/ScreenWidgets.hpp"
#include "Session/FindAndReplace.hpp"
#include "Session/FolderListing.hpp"
#include "Session/ReadingPosition.hpp"
#include "Session/SidebarState.hpp"
#include "Session/SourceEditing.hpp"
#include "Session/WindowCommands.hpp"
#include "Session/WorkspaceSession.hpp"

#include <adwaita.h>

namespace tolm::app {
namespace {

// The style sheet in WindowStyles.cpp matches this name together with toolbar-state-icon.
constexpr const char* kActiveClass = "toolbar-active";

// Adding a class twice or removing an absent one changes nothing, so refresh() can call this
// without knowing the former state.
void setHighlighted(Gtk::Widget& widget, bool active)
{
    if (active) {
        widget.add_css_class(kActiveClass);
    } else {
        widget.remove_css_class(kActiveClass);
    }
}

void setHelp(Gtk::Widget& widget, const std::string& text, std::string_view value = {})
{
    // refresh() comes here on many session changes, so an unchanged tooltip is left alone. The
    // description is passed on each time, because the value can change while the text stays the
    // same.
    if (widget.get_tooltip_text().raw() != text) {
        widget.set_tooltip_text(text);
    }
    screens::ScreenWidgets::describe(widget, text, value);
}

} // namespace

WindowToolbar::WindowToolbar(session::WorkspaceSession& session, session::WindowCommands& commands,
                             session::WindowDisplay& display, services::PreferenceStore& preferences,
                             const Glib::RefPtr<Gio::MenuModel>& menu)
    : session_(session), commands_(commands),
      fileActions_(session.document, session.sidebarState(), session.folderServices(), session.documentOpener(),
                   commands, display)
{
    build(preferences, menu);
    followSession();
    refresh();
}

// The button is managed: the container it is added to owns it, and the stored pointer is good only
// while that container keeps it.
Gtk::Button* WindowToolbar::stateButton(const char* name, const char* icon, std::function<void()> action)
{
    auto* button = Gtk::make_managed<Gtk::Button>();
    button->set_name(name);
    button->set_icon_name(icon);
    button->add_css_class("toolbar-state-icon");
    button->set_valign(Gtk::Align::CENTER);
    button->signal_clicked().connect(std::move(action));
    return button;
}

void WindowToolbar::build(services::PreferenceStore& preferences, const Glib::RefPtr<Gio::MenuModel>& menu)
{
    auto* header = ADW_HEADER_BAR(adw_header_bar_new());
    // The header bar comes from libadwaita's C interface. Wrapping it gives the class a gtkmm
    // widget to hold, while children are still packed through the C calls with gobj().
    headerBar_ = Gtk::manage(Glib::wrap(GTK_WIDGET(header)));
    headerBar_->set_name("window-toolbar");

    // No help text is set here, because this button's title depends on the state; refresh()
    // supplies it.
    sidebarToggle_ = stateButton("sidebar-toggle", "sidebar-show-symbolic", [this] { commands_.toggleSidebar(); });
    back_ = stateButton("back", "go-previous-symbolic", [this] { commands_.goBack(); });
    forward_ = stateButton("forward", "go-next-symbolic", [this] { commands_.goForward(); });
    setHelp(*back_, "Back");
    setHelp(*forward_, "Forward");
    // With GTK's "linked" class the two buttons are drawn as one joined pair.
    auto* history = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL);
    history->add_css_class("linked");
    history->append(*back_);
    history->append(*forward_);
    adw_header_bar_pack_start(header, GTK_WIDGET(sidebarToggle_->gobj()));
    adw_header_bar_pack_start(header, GTK_WIDGET(history->gobj()));

    breadcrumb_ = Gtk::make_managed<BreadcrumbBar>(session_.document, session_.sidebarState(), fileActions_);
    // Takes the place of the window title that the header bar would show by itself.
    adw_header_bar_set_title_widget(header, GTK_WIDGET(breadcrumb_->gobj()));

    find_ = stateButton("find", "edit-find-symbolic", [this] { session_.findAndReplace().showFindBar(); });
    setHelp(*find_, "Find");
    // The refresh after the choice reads the session again. If Edit was chosen but the session is
    // still reading, update() is handed isEditing as false, so the control is not left on a choice
    // that has not happened.
    readEdit_ = Gtk::make_managed<ReadEditControl>([this](bool edit) {
        WindowToolbarState::chooseEditing(session_, edit);
        // A switch that waits for the unsaved-changes answer changes nothing yet.
        refresh();
    });
    appearance_ = Gtk::make_managed<Gtk::MenuButton>();
    appearance_->set_name("reading-appearance");
    appearance_->set_icon_name("preferences-desktop-font-symbolic");
    appearance_->set_valign(Gtk::Align::CENTER);
    setHelp(*appearance_, "Reading Appearance");
    auto* popover = Gtk::make_managed<Gtk::Popover>();
    popover->set_position(Gtk::PositionType::BOTTOM);
    // Made afresh for each showing; nothing is kept between them.
    // No tooltip while the popover is open: it would be drawn over it.
    popover->signal_show().connect([this, popover, &preferences] {
        appearance_->set_has_tooltip(false);
        // preferences is captured by reference, so the store has to outlive this popover.
        popover->set_child(*Gtk::make_managed<ReadingAppearancePopover>(preferences));
    });
    popover->signal_closed().connect([this, popover] {
        // Undoes both steps of the show handler: the content made for this showing is let go, and
        // the tooltip comes back.
        popover->unset_child();
        appearance_->set_has_tooltip(true);
    });
    appearance_->set_popover(*popover);
    contents_ =
        stateButton("contents", "view-list-bullet-symbolic", [this] { session_.sourceEditing().toggleOutline(); });
    setHelp(*contents_, "Contents");
    primaryMenu_ = Gtk::make_managed<Gtk::MenuButton>();
    primaryMenu_->set_name("primary-menu");
    primaryMenu_->set_icon_name("open-menu-symbolic");
    primaryMenu_->set_valign(Gtk::Align::CENTER);
    primaryMenu_->set_menu_model(menu);
    // F10 opens it, from anywhere in the window.
    primaryMenu_->set_primary(true);
    setHelp(*primaryMenu_, "Main Menu");
    // From the trailing edge: the menu, Contents, reading appearance, Read/Edit, Find.
    adw_header_bar_pack_end(header, GTK_WIDGET(primaryMenu_->gobj()));
    adw_header_bar_pack_end(header, GTK_WIDGET(contents_->gobj()));
    adw_header_bar_pack_end(header, GTK_WIDGET(appearance_->gobj()));
    adw_header_bar_pack_end(header, GTK_WIDGET(readEdit_->gobj()));
    adw_header_bar_pack_end(header, GTK_WIDGET(find_->gobj()));
}

void WindowToolbar::followSession()
{
    const auto changed = [this](const auto&) { refresh(); };
    // These changes can alter the path shown, so the breadcrumb is rebuilt as well; the signals
    // tied to the plain handler leave it as it is.
    const auto pathChanged = [this](const auto&) {
        breadcrumb_->rebuild();
        refresh();
    };
    auto& s = session_;
    connections_.push_back(s.focusMode.signalChanged().connect(changed));
    connections_.push_back(s.sidebarState().showSidebar.signalChanged().connect(changed));
    connections_.push_back(s.history.signalChanged().connect(changed));
    connections_.push_back(s.findAndReplace().findBarVisible.signalChanged().connect(changed));
    connections_.push_back(s.sourceEditing().interaction.signalChanged().connect(changed));
    connections_.push_back(s.readingPosition().showOutline.signalChanged().connect(changed));
    connections_.push_back(s.document.signalChanged().connect(pathChanged));
    connections_.push_back(s.folderListing().isSingleFile.signalChanged().connect(pathChanged));
    connections_.push_back(s.folderListing().folders.signalChanged().connect(pathChanged));
}

void WindowToolbar::refresh()
{
    // One snapshot feeds the whole pass and each control is set outright, so calling this again
    // with nothing changed gives the same result.
    const auto state = WindowToolbarState::of(session_);
    // Visibility and sensitivity are separate: the toggle can be shown and still be disabled.
    sidebarToggle_->set_visible(state.hasSidebarToggle);
    sidebarToggle_->set_sensitive(state.sidebarToggleEnabled);
    setHighlighted(*sidebarToggle_, state.sidebarToggleActive);
    setHelp(*sidebarToggle_, state.sidebarToggleTitle, state.sidebarToggleValue);
    back_->set_sensitive(state.backEnabled);
    forward_->set_sensitive(state.forwardEnabled);
    find_->set_sensitive(state.findEnabled);
    setHighlighted(*find_, state.findActive);
    readEdit_->update(state.isEditing, state.readEditEnabled);
    contents_->set_sensitive(state.contentsEnabled);
    setHighlighted(*contents_, state.contentsActive);
}

} // namespace tolm::app
