/*
 * Runs a two-page welcome in one widget: a shared header whose texts change, a stack of page
 * bodies and a stack of matching button bars. The constructor builds everything and then calls
 * showPage, the one place that switches the page and keeps both stacks, the texts and page_ in
 * step. Continue and Back only move between pages, while the other buttons and the keyboard
 * actions call the flow, which must outlive the view. Closing the surrounding window is left to
 * the flow.
 */
#include "Screens/Gtk/OnboardingView.hpp"

#include "Screens/Gtk/ScreenWidgets.hpp"
#include "Services/Gtk/EntryActionButtonStyle.hpp"

#include <giomm/simpleactiongroup.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>
#include <pangomm/attrlist.h>
#include <gtkmm/shortcutcontroller.h>

namespace tolm::screens {
namespace {

// The name may be null, in which case the widget keeps its default name. The width is a minimum,
// so a longer label can still widen the button.
Gtk::Button* entryButton(const char* label, const char* name, services::EntryActionRole role, int width)
{
    auto* button = Gtk::make_managed<Gtk::Button>(label);
    if (name != nullptr) {
        button->set_name(name);
    }
    services::EntryActionButtonStyle{role, true, 40}.apply(*button);
    button->set_hexpand(false);
    button->set_size_request(width, 40);
    return button;
}

// Sizes are pixels here, as everywhere in the program; Pango markup's "pt"
// would scale them by the screen's resolution.
void setTextStyle(Gtk::Label& label, int pixels, Pango::Weight weight)
{
    Pango::AttrList attributes;
    // Absolute sizes are given in Pango units, 1024 to the pixel: 26 pixels become 26624.
    auto size = Pango::Attribute::create_attr_size_absolute(pixels * PANGO_SCALE);
    auto boldness = Pango::Attribute::create_attr_weight(weight);
    attributes.insert(size);
    attributes.insert(boldness);
    label.set_attributes(attributes);
}

// An empty box that takes up the spare width, pushing the widgets after it to the trailing edge of
// a bar.
Gtk::Widget* spacer()
{
    auto* space = Gtk::make_managed<Gtk::Box>();
    space->set_hexpand(true);
    return space;
}

} // namespace

OnboardingView::OnboardingView(OnboardingFlow& flow) : Gtk::Box(Gtk::Orientation::VERTICAL), flow_(flow)
{
    ScreenWidgets::installStyleSheet();
    set_name("onboarding");
    add_css_class("onboarding");
    set_size_request(560, 450);

    auto* header = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL);
    header->set_margin_top(28);
    // The header takes the spare height, which keeps the button bar at the bottom of the sheet.
    header->set_vexpand(true);
    auto* icon = ScreenWidgets::applicationIcon(56);
    icon->add_css_class("onboarding-icon");
    icon->set_margin_bottom(14);
    header->append(*icon);
    // Starts empty; showPage fills it in. The text style set next belongs to the label and covers
    // its whole text, so it survives each change of text.
    title_ = ScreenWidgets::label("", "screen-primary");
    setTextStyle(*title_, 26, Pango::Weight::SEMIBOLD);
    title_->set_margin_bottom(6);
    header->append(*title_);
    subtitle_ = ScreenWidgets::label("", "screen-secondary");
    setTextStyle(*subtitle_, 17, Pango::Weight::MEDIUM);
    subtitle_->set_margin_bottom(18);
    header->append(*subtitle_);

    pages_.set_margin_top(3);
    pages_.set_halign(Gtk::Align::CENTER);
    pages_.set_size_request(440, -1);
    // The child names "welcome" and "start" are used by both stacks and looked up in showPage, so
    // all three places must agree.
    pages_.add(*welcomePage(), "welcome");
    pages_.add(*startPage(), "start");
    header->append(pages_);
    append(*header);

    auto* notNow = entryButton("Not now", "onboarding.notNow", services::EntryActionRole::secondary, 108);
    notNow->signal_clicked().connect([this] { flow_.notNow(); });
    auto* continueButton = entryButton("Continue", "onboarding.continue", services::EntryActionRole::primary, 120);
    // Changes the page without telling the flow; an outcome is reported only when the user leaves
    // through one of the exits.
    continueButton->signal_clicked().connect([this] { showPage(1); });
    auto* welcomeBar = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 12);
    welcomeBar->append(*notNow);
    welcomeBar->append(*spacer());
    welcomeBar->append(*continueButton);

    // Returns to the welcome page with nothing to undo, since no choice has been made yet.
    auto* back = entryButton("Back", nullptr, services::EntryActionRole::secondary, 82);
    back->signal_clicked().connect([this] { showPage(0); });
    auto* openFile = entryButton("Open File", "onboarding.openFile", services::EntryActionRole::secondary, 128);
    openFile->signal_clicked().connect([this] { flow_.choose(session::OnboardingOutcome::openFile); });
    auto* openFolder = entryButton("Open Folder", "onboarding.openFolder", services::EntryActionRole::primary, 128);
    openFolder->signal_clicked().connect([this] { flow_.choose(session::OnboardingOutcome::openFolder); });
    auto* startBar = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 12);
    startBar->append(*back);
    startBar->append(*spacer());
    startBar->append(*openFile);
    startBar->append(*openFolder);

    // A second stack with the same child names lets the bar sit below the expanding header while
    // still changing together with the page.
    actionBars_.add(*welcomeBar, "welcome");
    actionBars_.add(*startBar, "start");
    actionBars_.set_margin_start(26);
    actionBars_.set_margin_end(26);
    actionBars_.set_margin_top(16);
    actionBars_.set_margin_bottom(16);
    append(actionBars_);

    auto actions = Gio::SimpleActionGroup::create();
    actions->add_action("cancel", [this] { flow_.cancel(); });
    // The page is checked when the action runs, so a single action serves both pages: it does
    // nothing on page 0 and on page 1 makes the same choice as the Open Folder button.
    actions->add_action("default", [this] {
        if (page_ != 0) {
            flow_.choose(session::OnboardingOutcome::openFolder);
        }
    });
    // The group name is the prefix of the action names: "cancel" in this group is reached as
    // "onboarding.cancel" by the shortcuts below.
    insert_action_group("onboarding", actions);

    auto shortcuts = Gtk::ShortcutController::create();
    // Managed scope lets an enclosing shortcut manager such as the window handle the keys, so they
    // do not depend on which widget inside the view has focus.
    shortcuts->set_scope(Gtk::ShortcutScope::MANAGED);
    shortcuts->add_shortcut(Gtk::Shortcut::create(Gtk::ShortcutTrigger::parse_string("Escape"),
                                                  Gtk::NamedAction::create("onboarding.cancel")));
    // The keypad's Enter is a different key from Return, so the trigger accepts either.
    shortcuts->add_shortcut(Gtk::Shortcut::create(Gtk::ShortcutTrigger::parse_string("Return|KP_Enter"),
                                                  Gtk::NamedAction::create("onboarding.default")));
    add_controller(shortcuts);

    // Has to come last: showPage writes through title_ and subtitle_, which are null until created
    // above, and selects stack children that must already be added.
    showPage(0);
}

// Zero selects the welcome page and every other value the start page, but page_ keeps the number
// as given, so callers should pass 0 or 1.
void OnboardingView::showPage(int page)
{
    page_ = page;
    const bool welcome = page == 0;
    pages_.set_visible_child(welcome ? "welcome" : "start");
    actionBars_.set_visible_child(welcome ? "welcome" : "start");
    const char* title = welcome ? "Welcome to Tolm Markdown" : "Start reading";
    title_->set_text(title);
    const char* subtitle = welcome ? "One file, or a folder of documents." : "The rest can wait.";
    subtitle_->set_text(subtitle);
}

Gtk::Widget* OnboardingView::welcomePage()
{
    auto* page = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL);
    page->append(*featureRow("text-x-generic-symbolic", "A file opens in the reader", ""));
    // The tile ends at 12 + 30 = 42 and the text starts at 54 after the spacing of 12, so an
    // indent of 48 puts the start of the line midway.
    page->append(*ScreenWidgets::divider(48));
    page->append(*featureRow("folder-symbolic", "A folder adds the file list", ""));
    page->append(*ScreenWidgets::divider(48));
    page->append(*featureRow("document-open-recent-symbolic", "Recent items stay in the sidebar",
                             "Also available from File → Open Recent."));
    return page;
}

Gtk::Widget* OnboardingView::startPage()
{
    auto* page = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL);
    // The Linux form of the find shortcut.
    auto* find = ScreenWidgets::label("Ctrl+F", "screen-secondary");
    page->append(*shortcutRow("system-search-symbolic", "Find", find));
    page->append(*ScreenWidgets::divider(48));
    // Null means there is nothing to show at the end of the row; the row keeps its trailing column
    // all the same.
    page->append(*shortcutRow("view-list-symbolic", "Outline", nullptr));
    page->append(*ScreenWidgets::divider(48));
    page->append(*shortcutRow("preferences-desktop-font-symbolic", "Appearance", nullptr));
    page->append(*ScreenWidgets::divider(48));
    auto* setUp = Gtk::make_managed<Gtk::Button>("Set up…");
    setUp->set_name("onboarding.editorSetup");
    setUp->add_css_class("flat");
    setUp->add_css_class("screen-accent");
    // The one control inside the page bodies; the remaining rows only inform.
    setUp->signal_clicked().connect([this] { flow_.startEditorSetup(); });
    page->append(*shortcutRow("input-keyboard-symbolic", "Editor setup for Cursor, Claude Code, Windsurf", setUp));
    return page;
}

// An empty subtitle adds no label, so such a row has its title alone.
Gtk::Widget* OnboardingView::featureRow(std::string_view icon, std::string_view title, std::string_view subtitle)
{
    auto* row = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 12);
    row->set_margin_start(12);
    row->set_margin_end(12);
    row->set_margin_top(8);
    row->set_margin_bottom(8);
    // The request is a minimum and leaves out the margins: a row takes at least 44 + 8 + 8 = 60,
    // and more if its texts need it.
    row->set_size_request(-1, 44);
    auto* tile = ScreenWidgets::iconTile(icon, "onboarding-tile", 30, 17);
    // Replaces the centring that iconTile sets, so the tile stays level with the title when a
    // subtitle makes the row taller.
    tile->set_valign(Gtk::Align::START);
    row->append(*tile);
    auto* texts = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, 3);
    texts->set_hexpand(true);
    auto* titleLabel = ScreenWidgets::label(title, "screen-primary");
    titleLabel->set_xalign(0);
    texts->append(*titleLabel);
    if (!subtitle.empty()) {
        auto* subtitleLabel = ScreenWidgets::label(subtitle, "caption screen-secondary");
        subtitleLabel->set_xalign(0);
        texts->append(*subtitleLabel);
    }
    row->append(*texts);
    return row;
}

// Like featureRow but one line high, with room for a widget at the end. A trailing widget is
// appended here and then belongs to the row.
Gtk::Widget* OnboardingView::shortcutRow(std::string_view icon, std::string_view title, Gtk::Widget* trailing)
{
    auto* row = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 12);
    row->set_margin_start(12);
    row->set_margin_end(12);
    row->set_size_request(-1, 42);
    auto* tile = ScreenWidgets::iconTile(icon, "onboarding-tile", 30, 17);
    row->append(*tile);
    auto* titleLabel = ScreenWidgets::label(title, "screen-primary");
    titleLabel->set_xalign(0);
    // The title takes the spare width, which moves the trailing column to the far edge; the
    // ellipsis below lets a long title give way to it.
    titleLabel->set_hexpand(true);
    titleLabel->set_single_line_mode(true);
    titleLabel->set_ellipsize(Pango::EllipsizeMode::END);
    row->append(*titleLabel);
    // A fixed trailing column keeps every row's trailing content aligned.
    auto* column = Gtk::make_managed<Gtk::Box>();
    column->set_size_request(76, -1);
    column->set_halign(Gtk::Align::END);
    if (trailing != nullptr) {
        // Expanding gives the widget the whole column, without which the end alignment on the next
        // line would have no spare room to act in.
        trailing->set_hexpand(true);
        trailing->set_halign(Gtk::Align::END);
        trailing->set_valign(Gtk::Align::CENTER);
        column->append(*trailing);
    }
    row->append(*column);
    return row;
}

} // namespace tolm::screens
