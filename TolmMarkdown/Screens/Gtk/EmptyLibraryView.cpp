/*
 * Builds a whole start screen once, in the constructor: a header, a card with two action rows and
 * a drop hint, stacked in a column that a clamp keeps from growing too wide. The two buttons are
 * made first, wired to the panels, then handed to actionRow, which places them in the card. A
 * click or the keyboard shortcut goes straight to the OpenPanels reference, so the panels must
 * outlive the view. The view keeps no other state and does not change after construction.
 */
#include "Screens/Gtk/EmptyLibraryView.hpp"

#include "Screens/Gtk/ScreenWidgets.hpp"
#include "Services/Gtk/EntryActionButtonStyle.hpp"

#include <adwaita.h>
#include <gtkmm/shortcutcontroller.h>

namespace tolm::screens {
namespace {

// Shared by both buttons, so they line up in the card although their labels differ in length.
constexpr int kButtonWidth = 128;

// Returns a managed button that belongs to whichever container it is appended to, so the caller
// has to place it.
Gtk::Button* entryButton(const char* label, const char* name, services::EntryActionRole role)
{
    auto* button = Gtk::make_managed<Gtk::Button>(label);
    button->set_name(name);
    services::EntryActionButtonStyle{role, true, 40}.apply(*button);
    // With no horizontal expansion, the spare width of a row goes to the text column beside the
    // button.
    button->set_hexpand(false);
    button->set_size_request(kButtonWidth, 40);
    // Centring keeps the button at its own height instead of stretching it to the height of the
    // row.
    button->set_valign(Gtk::Align::CENTER);
    return button;
}

} // namespace

EmptyLibraryView::EmptyLibraryView(OpenPanels& panels) : Gtk::Box(Gtk::Orientation::VERTICAL, 24), panels_(panels)
{
    ScreenWidgets::installStyleSheet();
    set_name("empty-library");
    set_hexpand(true);
    set_vexpand(true);
    set_valign(Gtk::Align::CENTER);
    set_margin(30);

    auto* header = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, 10);
    header->append(*ScreenWidgets::applicationIcon(60));
    // A nested box gives the name and the tagline a tighter gap, 5, than the 10 between the icon
    // and the pair.
    auto* names = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, 5);
    names->append(*ScreenWidgets::label("Tolm Markdown", "title-1 screen-primary"));
    names->append(*ScreenWidgets::label("Your Markdown, beautifully connected.", "title-3 screen-secondary"));
    header->append(*names);

    auto* openFile = entryButton("Open File", "empty.openFile", services::EntryActionRole::secondary);
    openFile->signal_clicked().connect([this] { panels_.presentOpenFilePanel(); });
    auto* openFolder = entryButton("Open Folder", "empty.openFolder", services::EntryActionRole::primary);
    openFolder->signal_clicked().connect([this] { panels_.presentOpenFolderPanel(); });

    auto* card = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL);
    card->add_css_class("empty-library-card");
    card->append(*actionRow("Open a Markdown file", "Choose one document to read.", "text-x-generic-symbolic",
                            openFile));
    // A row's tile ends at 16 + 38 = 54 and its text starts 14 later, at 68, so an indent of 62
    // begins the line between the two.
    card->append(*ScreenWidgets::divider(62));
    card->append(*actionRow("Open a folder", "Browse notes and move between files.", "folder-symbolic", openFolder));

    auto* hint = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 6);
    hint->set_halign(Gtk::Align::CENTER);
    auto* hintIcon = Gtk::make_managed<Gtk::Image>();
    hintIcon->set_from_icon_name("document-open-symbolic");
    hintIcon->add_css_class("screen-secondary");
    hint->append(*hintIcon);
    hint->append(*ScreenWidgets::label("Drop a Markdown file or folder here to open it.", "caption screen-secondary"));

    auto* column = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, 24);
    column->append(*header);
    column->append(*card);
    column->append(*hint);

    // At most 590 wide, centred; narrower windows shrink it with the card.
    GtkWidget* clamp = adw_clamp_new();
    adw_clamp_set_maximum_size(ADW_CLAMP(clamp), 590);
    // With the threshold equal to the maximum, the column uses the full width up to 590 and then
    // stops, with no range in which it grows more slowly.
    adw_clamp_set_tightening_threshold(ADW_CLAMP(clamp), 590);
    adw_clamp_set_child(ADW_CLAMP(clamp), GTK_WIDGET(column->gobj()));
    // The clamp is a plain C widget, so it is appended with the C call on the underlying box.
    gtk_box_append(gobj(), clamp);

    // Only the file row's button has a shortcut: Ctrl+O, the Linux form of Command-O.
    auto shortcuts = Gtk::ShortcutController::create();
    // Managed scope hands the shortcut to an enclosing shortcut manager such as the window, so the
    // keys work without the button having focus.
    shortcuts->set_scope(Gtk::ShortcutScope::MANAGED);
    // The action emits "clicked" on the widget that holds the controller, so the controller must
    // sit on the file button itself; the keys then run the same handler as a click.
    shortcuts->add_shortcut(Gtk::Shortcut::create(Gtk::ShortcutTrigger::parse_string("<Control>o"),
                                                  Gtk::SignalAction::create("clicked")));
    openFile->add_controller(shortcuts);
}

Gtk::Widget* EmptyLibraryView::actionRow(std::string_view title, std::string_view subtitle, std::string_view icon,
                                         Gtk::Button* button)
{
    auto* row = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 14);
    row->set_margin_start(16);
    row->set_margin_end(16);
    row->set_margin_top(14);
    row->set_margin_bottom(14);
    row->append(*ScreenWidgets::iconTile(icon, "empty-library-tile", 38, 17));

    auto* texts = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, 3);
    texts->set_valign(Gtk::Align::CENTER);
    texts->set_hexpand(true);
    auto* titleLabel = ScreenWidgets::label(title, "heading screen-primary");
    titleLabel->set_xalign(0);
    auto* subtitleLabel = ScreenWidgets::label(subtitle, "screen-secondary");
    subtitleLabel->set_xalign(0);
    // One line with an ellipsis lets the subtitle shrink in a narrow window instead of forcing the
    // row to its full text width.
    subtitleLabel->set_single_line_mode(true);
    subtitleLabel->set_ellipsize(Pango::EllipsizeMode::END);
    texts->append(*titleLabel);
    texts->append(*subtitleLabel);
    row->append(*texts);
    // Adds to the row's spacing of 14, which leaves 24 between the text and the button.
    button->set_margin_start(10);
    row->append(*button);
    return row;
}

} // namespace tolm::screens
