/*
 * Hosts the settings panes in a tab stack and ties the visible tab to the stored one in both
 * directions: a stored change selects a tab, and a tab the user picks is stored. Comparing before
 * each write keeps the two from chasing each other. A request for the editor setup waits until the
 * General tab is on screen and laid out, then scrolls there and is cleared. Size changes and
 * mapping are passed to a coordinator that works on the window through an adapter.
 */
#include "Screens/Gtk/SettingsWindow.hpp"

#include "Screens/SettingsFrameLimits.hpp"

#include <gtkmm/scrolledwindow.h>

#include <cmath>

namespace tolm::screens {
namespace {

struct TabLook {
    SettingsTab tab;
    const char* title;
    const char* icon;
};

constexpr TabLook kTabs[] = {
    {SettingsTab::general, "General", "emblem-system-symbolic"},
    {SettingsTab::appearance, "Appearance", "applications-graphics-symbolic"},
    {SettingsTab::updates, "Updates", "view-refresh-symbolic"},
    {SettingsTab::about, "About", "help-about-symbolic"},
};

} // namespace

SettingsWindow::SettingsWindow(Stores stores, Gtk::Widget* about, platform::Scheduler& scheduler)
    : viewSettings_(stores.viewSettings), tabs_(ADW_VIEW_STACK(adw_view_stack_new())),
      general_(Gtk::make_managed<SettingsGeneralPane>(stores.preferences, stores.recents, stores.analytics)),
      appearance_(Gtk::make_managed<SettingsAppearancePane>(stores.preferences)),
      updates_(Gtk::make_managed<SettingsUpdatesPane>(stores.updates))
{
    set_name("settings");
    set_title("Settings");
    set_default_size(520, 520);

    auto* switcher = adw_view_switcher_new();
    adw_view_switcher_set_stack(ADW_VIEW_SWITCHER(switcher), tabs_);
    adw_view_switcher_set_policy(ADW_VIEW_SWITCHER(switcher), ADW_VIEW_SWITCHER_POLICY_WIDE);
    header_.set_title_widget(*Gtk::manage(Glib::wrap(switcher)));
    set_titlebar(header_);

    auto* aboutPane = Gtk::make_managed<Gtk::ScrolledWindow>();
    auto* aboutForm = makeSettingsPane(*aboutPane);
    // Without a widget the About tab still exists, with an empty form.
    if (about != nullptr) {
        aboutForm->append(*about);
    }
    // Paired with kTabs by index, so a new or moved tab needs the same change in both arrays.
    Gtk::Widget* panes[] = {general_, appearance_, updates_, aboutPane};
    for (std::size_t i = 0; i < std::size(kTabs); ++i) {
        adw_view_stack_add_titled_with_icon(tabs_, panes[i]->gobj(), settingsTabTag(kTabs[i].tab).data(),
                                            kTabs[i].title, kTabs[i].icon);
    }
    // The tabs are exactly 520 wide, however wide the window is made.
    auto* tabs = Gtk::manage(Glib::wrap(GTK_WIDGET(tabs_)));
    tabs->set_name("settings.tabs");
    tabs->set_size_request(static_cast<int>(SettingsFrameLimits::kContentWidth), -1);
    tabs->set_halign(Gtk::Align::CENTER);
    tabs->set_vexpand(true);
    set_child(*tabs);

    // The stack shows its first page as soon as that is added. Connecting the handler before the
    // pages would let tabShown() store General over a saved Updates tab.
    selectStoredTab();
    // The swapped connection passes the window as the first argument, which is the only one the
    // lambda takes.
    tabHandler_ = platform::ScopedSignalHandler::connect(tabs_, "notify::visible-child-name",
                                                         G_CALLBACK(+[](SettingsWindow* self) { self->tabShown(); }),
                                                         this, G_CONNECT_SWAPPED);
    selectedTabChanged_ = viewSettings_.signalSelectedTabChanged().connect([this] { selectStoredTab(); });
    // Covers a request made while General is already showing, when no tab change would follow.
    // Otherwise tabShown() picks it up later.
    editorSetupRequested_ = viewSettings_.signalOpenEditorSetupChanged().connect([this] {
        if (viewSettings_.openEditorSetup() && general_->get_mapped()) {
            revealEditorSetupSoon();
        }
    });

    frameWindow_ = std::make_unique<SettingsFrameGtkWindow>(*this, header_, *tabs);
    coordinator_ = std::make_unique<SettingsWindowFrameCoordinator>(*frameWindow_, contentHeight_, scheduler);
    // The height is worked out at each mapping, from the screen the window is on, and must be set
    // before the coordinator applies it. tabShown() runs last because it starts a reveal only in a
    // mapped window.
    signal_map().connect([this] {
        const double height = settingsContentHeight(frameWindow_->visibleScreenHeight());
        if (std::abs(contentHeight_.get() - height) > SettingsWindowFrameCoordinator::kTolerance) {
            contentHeight_.set(height);
        }
        coordinator_->apply();
        tabShown();
    });
    // GTK 4 updates the default size as the user resizes, so these notifications serve as the
    // resize event.
    property_default_height().signal_changed().connect([this] { coordinator_->apply(); });
    property_default_width().signal_changed().connect([this] { coordinator_->apply(); });
}

// Members go in reverse order of declaration: the tab handler and waiting reveal first, then the
// subscriptions, then the coordinator before the frame window it was given.
SettingsWindow::~SettingsWindow() = default;

void SettingsWindow::selectStoredTab()
{
    // A stored tag that names no tab shows General and is kept until another tab is chosen.
    const auto tab = settingsTabFromTag(viewSettings_.selectedTab()).value_or(SettingsTab::general);
    const char* shown = adw_view_stack_get_visible_child_name(tabs_);
    if (shown == nullptr || settingsTabTag(tab) != shown) {
        adw_view_stack_set_visible_child_name(tabs_, settingsTabTag(tab).data());
    }
}

void SettingsWindow::tabShown()
{
    const char* shown = adw_view_stack_get_visible_child_name(tabs_);
    if (shown == nullptr) {
        return;
    }
    // Uses the same fallback as selectStoredTab(). With an unknown tag and General showing, both
    // sides are General and nothing is written; picking Updates differs and replaces the tag.
    const auto stored = settingsTabFromTag(viewSettings_.selectedTab()).value_or(SettingsTab::general);
    if (settingsTabTag(stored) != shown) {
        viewSettings_.setSelectedTab(shown);
    }
    if (settingsTabTag(SettingsTab::general) == shown && viewSettings_.openEditorSetup() && get_mapped()) {
        revealEditorSetupSoon();
    }
}

void SettingsWindow::revealEditorSetupSoon()
{
    // Waits for a frame in which the pane has been laid out: a tab that was
    // just switched to has no size yet, and its scroll range would be empty.
    if (revealTick_.id != 0) {
        return;
    }
    revealTick_.widget = general_;
    revealTick_.id = general_->add_tick_callback([this](const Glib::RefPtr<Gdk::FrameClock>&) {
        if (general_->get_height() <= 0) {
            // Returning true asks for another call on the next frame.
            return true;
        }
        // Returning false below removes the callback, so the id is cleared to stop RevealTick's
        // destructor from removing it again.
        revealTick_.id = 0;
        general_->scrollToSetup();
        // Cleared only after the scroll, so a request is not lost while waiting and later visits
        // to the tab do not scroll.
        viewSettings_.setOpenEditorSetup(false);
        return false;
    });
}

} // namespace tolm::screens
