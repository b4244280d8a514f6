/*
 * Builds a scrolling form of preference switches, a setup command control and a button that clears
 * the recent items. Each switch shows one value of the preference store and writes changes back
 * through a small lambda, while the button follows the recents list. Subscriptions to both stores
 * are gathered in one member, so they end with the pane. The setup section is remembered as it is
 * built, because scrolling to it later needs its position in the form.
 */
#include "Screens/Gtk/SettingsGeneralPane.hpp"

#include "Screens/Gtk/SetupCommandControl.hpp"

#include <gtkmm/adjustment.h>

namespace tolm::screens {

SettingsGeneralPane::SettingsGeneralPane(services::PreferenceStore& preferences, services::RecentStore& recents,
                                         usage::UsageAnalytics* analytics)
    : recents_(recents)
{
    form_ = makeSettingsPane(*this);
    auto* form = form_;

    // Copied into each switch's lambda. Those run on user clicks, long after the constructor has
    // returned, so the store has to outlive the pane.
    services::PreferenceStore* store = &preferences;
    const auto startup = SettingsSection::make("Startup", "Opens the folders from your last session.");
    startup.add(*SettingsRows::switchRow("Restore the last folder when Tolm Markdown opens",
                                         preferences.restoreLastWorkspace(),
                                         [store](bool on) { store->setRestoreLastWorkspace(on); }, connections_));
    form->append(*startup.box);

    const auto documents = SettingsSection::make(
        "Documents",
        "A document with unsaved edits is left as it is. Tolm Markdown tells you when the open file changes.");
    documents.add(*SettingsRows::switchRow("Show the outline when a document opens",
                                           preferences.showOutlineByDefault(),
                                           [store](bool on) { store->setShowOutlineByDefault(on); }, connections_));
    documents.add(*SettingsRows::switchRow("Show line numbers", preferences.showLineNumbers(),
                                           [store](bool on) { store->setShowLineNumbers(on); }, connections_,
                                           "settings.showLineNumbers"));
    documents.add(*SettingsRows::switchRow("Reload documents when they change", preferences.autoReload(),
                                           [store](bool on) { store->setAutoReload(on); }, connections_));
    form->append(*documents.box);

    const auto folders = SettingsSection::make("Folders");
    folders.add(*SettingsRows::switchRow("Show hidden files", preferences.showHiddenFiles(),
                                         [store](bool on) { store->setShowHiddenFiles(on); }, connections_));
    folders.add(*SettingsRows::switchRow("Ignore .git, node_modules, and .build",
                                         preferences.ignoreGeneratedDirectories(),
                                         [store](bool on) { store->setIgnoreGeneratedDirectories(on); },
                                         connections_));
    form->append(*folders.box);

    const auto setup = SettingsSection::make("Setup");
    setup.box->set_name("editor-setup");
    auto* setupContent = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, 8);
    setupContent->set_margin(12);
    setupContent->append(*Gtk::make_managed<SetupCommandControl>(analytics));
    clearRecents_ = Gtk::make_managed<Gtk::Button>("Clear Recent Items");
    clearRecents_->add_css_class("flat");
    clearRecents_->add_css_class("caption");
    clearRecents_->add_css_class("screen-secondary");
    clearRecents_->set_halign(Gtk::Align::START);
    // The subscription below reports later changes only, so the starting state is read from the
    // list here.
    clearRecents_->set_sensitive(!recents.items().get().empty());
    // Empties the list, then saves it. The button is not greyed out here: that is left to the
    // subscription below, wherever the change was made.
    clearRecents_->signal_clicked().connect([this] {
        recents_.setItems({});
        recents_.save();
    });
    // The handler reaches the button through the pane, so it must be cut when the pane goes.
    connections_.add(recents.items().signalChanged().connect(
        [this](const std::vector<services::RecentItem>& items) { clearRecents_->set_sensitive(!items.empty()); }));
    setupContent->append(*clearRecents_);
    setup.add(*setupContent);
    form->append(*setup.box);
    setupSection_ = setup.box;

}

// Uses the section's offset within the form as the new scroll value. With a scroll range of 900, a
// page of 500 and an offset of 430, the value stops at 900 - 500 = 400.
void SettingsGeneralPane::scrollToSetup()
{
    double x = 0;
    double y = 0;
    // Measured against the form itself, which scrolls, so the current scroll position does not matter.
    if (!setupSection_->translate_coordinates(*form_, 0, 0, x, y)) {
        // Without a common ancestor there is no usable offset, so the scroll position stays as it
        // was.
        return;
    }
    // Clamped by the adjustment when the form is too short to bring it all the way up.
    get_vadjustment()->set_value(y);
}

} // namespace tolm::screens
