/*
 * Draws the path bar from the sidebar's breadcrumb segments. rebuild() brings the tooltip, the
 * file the menu acts on and the actions up to date on every call, but replaces widgets only when
 * the segments differ from those shown. The clamp then holds either the badge or a squeezer with
 * one row for each shortened form. Folder buttons call the sidebar directly, while the file menu
 * goes through the "breadcrumb" action group, so its item names must match the actions added
 * there.
 */
#include "App/Gtk/BreadcrumbBar.hpp"

#include "App/BreadcrumbFileActions.hpp"
#include "App/MenuLabel.hpp"
#include "Screens/Gtk/ScreenWidgets.hpp"
#include "Session/SidebarState.hpp"

#include <giomm/menu.h>
#include <gtkmm/button.h>
#include <gtkmm/image.h>
#include <gtkmm/label.h>
#include <gtkmm/menubutton.h>
#include <gtkmm/popover.h>

namespace tolm::app {
namespace {

using Segment = session::BreadcrumbSegment;

constexpr const char* kApplicationName = "Tolm Markdown";
constexpr int kMinimumWidth = 120;
constexpr int kMaximumWidth = 480;
constexpr int kHorizontalPadding = 12;

Gtk::Label* plainLabel(const std::string& text, const char* cssClass)
{
    auto* label = Gtk::make_managed<Gtk::Label>();
    // Shown as written: a name with "%", "<" or "_" is no markup or mnemonic.
    label->set_text(text);
    label->set_use_markup(false);
    label->set_use_underline(false);
    // Cutting in the middle keeps both ends of a long name readable, the extension included.
    label->set_ellipsize(Pango::EllipsizeMode::MIDDLE);
    label->set_single_line_mode(true);
    label->add_css_class(cssClass);
    return label;
}

// Icons here only decorate, so they are hidden and assistive tools are left with the names.
Gtk::Widget* symbol(const char* name, const char* cssClass)
{
    auto* image = Gtk::make_managed<Gtk::Image>();
    image->set_from_icon_name(name);
    image->add_css_class(cssClass);
    screens::ScreenWidgets::hideFromAssistiveTools(*image);
    return image;
}

} // namespace

BreadcrumbBar::BreadcrumbBar(const session::ShownDocument& document, session::SidebarState& sidebar,
                             BreadcrumbFileActions& actions)
    : document_(document), sidebar_(sidebar), actions_(actions)
{
    set_name("breadcrumb");
    set_margin_start(kHorizontalPadding);
    set_margin_end(kHorizontalPadding);
    set_margin_top(2);
    set_margin_bottom(2);
    // The limits count the padding in, the widgets do not: 120 - 2 * 12 = 96 at the least, and 480
    // - 2 * 12 = 456 at the most.
    set_size_request(kMinimumWidth - 2 * kHorizontalPadding, -1);
    clamp_ = ADW_CLAMP(adw_clamp_new());
    adw_clamp_set_maximum_size(clamp_, kMaximumWidth - 2 * kHorizontalPadding);
    // With the threshold equal to the maximum, the clamp gives its child the full width up to 456
    // and holds it there, with no easing in between.
    adw_clamp_set_tightening_threshold(clamp_, kMaximumWidth - 2 * kHorizontalPadding);
    gtk_widget_set_hexpand(GTK_WIDGET(clamp_), TRUE);
    // The box owns the clamp from here on; clamp_ is a plain pointer kept for changing its child.
    append(*Gtk::manage(Glib::wrap(GTK_WIDGET(clamp_))));
    // The actions come first, because rebuild() calls refreshActions(), which needs
    // showCurrentFile_ to be set.
    addActions();
    rebuild();
}

void BreadcrumbBar::addActions()
{
    // The menu's first line shows the path and cannot be chosen.
    auto path = Gio::SimpleAction::create("path");
    path->set_enabled(false);
    group_->add_action(path);
    showCurrentFile_ = group_->add_action("show-current-file", [this] { actions_.showCurrentFile(); });
    // file_ is read when the item is chosen, so the action follows the document without being
    // added again.
    group_->add_action("reveal-in-file-manager", [this] { actions_.reveal(file_); });
    group_->add_action("copy-file-path", [this] { actions_.copyFilePath(); });
    insert_action_group("breadcrumb", group_);
}

void BreadcrumbBar::refreshActions()
{
    showCurrentFile_->set_enabled(actions_.canShowCurrentFile());
}

void BreadcrumbBar::rebuild()
{
    auto segments = sidebar_.breadcrumbs();
    const auto& document = document_.get();
    set_tooltip_text(document ? BreadcrumbPath::displayPath(document->url) : kApplicationName);
    // The last segment is the file the menu reveals; without segments the path is empty.
    file_ = segments.empty() ? std::filesystem::path() : segments.back().url;
    // Done before the early return below, since the listed folders can change while the segments
    // stay equal.
    refreshActions();
    // The document changes with every key typed; its path seldom does.
    if (shownSegments_ == segments) {
        return;
    }
    // shownSegments_ starts without a value, which equals no list, so the first call gets here and
    // builds the badge even when there are no segments.
    shownSegments_ = std::move(segments);
    const auto& shown = *shownSegments_;

    // These plain pointers lead to rows of the squeezer about to be replaced, so they are dropped
    // before it is.
    alternatives_.clear();
    squeezer_ = nullptr;
    const auto rows = BreadcrumbPath::alternatives(shown);
    if (rows.empty()) {
        adw_clamp_set_child(clamp_, badge()->gobj());
        return;
    }
    squeezer_ = ADW_SQUEEZER(adw_squeezer_new());
    // The first form whose natural width fits, as a row drawn unshrunk.
    adw_squeezer_set_switch_threshold_policy(squeezer_, ADW_FOLD_THRESHOLD_POLICY_NATURAL);
    adw_squeezer_set_homogeneous(squeezer_, FALSE);
    adw_squeezer_set_transition_type(squeezer_, ADW_SQUEEZER_TRANSITION_TYPE_NONE);
    adw_squeezer_set_xalign(squeezer_, 0.5F);
    // The squeezer tries its children in the order they were added. Keeping the order of the
    // alternatives makes an index into alternatives_ an index among them too, which
    // shownAlternative() relies on.
    for (const auto& alternative : rows) {
        auto* widget = row(alternative);
        adw_squeezer_add(squeezer_, widget->gobj());
        alternatives_.push_back(widget);
    }
    // Setting the new child releases the former one, be it the badge or a squeezer with its rows.
    adw_clamp_set_child(clamp_, GTK_WIDGET(squeezer_));
}

// Finds the squeezer's visible child among the rows by comparing widget pointers. A null squeezer_
// means that the badge is shown.
std::optional<std::size_t> BreadcrumbBar::shownAlternative() const
{
    if (squeezer_ == nullptr) {
        return std::nullopt;
    }
    GtkWidget* shown = adw_squeezer_get_visible_child(squeezer_);
    for (std::size_t index = 0; index < alternatives_.size(); ++index) {
        if (alternatives_[index]->gobj() == shown) {
            return index;
        }
    }
    return std::nullopt;
}

Gtk::Widget* BreadcrumbBar::badge()
{
    auto* badge = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 7);
    badge->set_name("breadcrumb");
    badge->add_css_class("breadcrumb-badge");
    badge->set_halign(Gtk::Align::CENTER);
    badge->set_valign(Gtk::Align::CENTER);
    badge->append(*screens::ScreenWidgets::applicationIcon(17));
    badge->append(*plainLabel(kApplicationName, "breadcrumb-badge-title"));
    return badge;
}

Gtk::Widget* BreadcrumbBar::row(const BreadcrumbPath::Row& pieces)
{
    auto* box = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 4);
    box->set_valign(Gtk::Align::CENTER);
    box->set_halign(Gtk::Align::CENTER);
    for (const auto& each : pieces) {
        box->append(*piece(each));
    }
    return box;
}

// Folder and file pieces must carry a segment, as it is dereferenced here; the chevron and the
// ellipsis need none.
Gtk::Widget* BreadcrumbBar::piece(const BreadcrumbPiece& piece)
{
    switch (piece.kind) {
    case BreadcrumbPiece::Kind::folderButton: return folderButton(*piece.segment);
    case BreadcrumbPiece::Kind::fileMenu: return fileMenu(*piece.segment);
    case BreadcrumbPiece::Kind::chevron: return symbol("go-next-symbolic", "breadcrumb-chevron");
    case BreadcrumbPiece::Kind::ellipsis: break;
    }
    auto* ellipsis = plainLabel("\u2026", "breadcrumb-folder");
    // The label is a single character, so there is nothing to shorten.
    ellipsis->set_ellipsize(Pango::EllipsizeMode::NONE);
    return ellipsis;
}

Gtk::Widget* BreadcrumbBar::folderButton(const Segment& segment)
{
    const std::string title = BreadcrumbPath::displayName(segment.title);
    auto* button = Gtk::make_managed<Gtk::Button>();
    button->set_name(segment.id());
    button->set_has_frame(false);
    button->add_css_class("breadcrumb-segment");
    button->set_child(*plainLabel(title, "breadcrumb-folder"));
    button->set_tooltip_text(BreadcrumbPath::displayPath(segment.url));
    screens::ScreenWidgets::describe(*button, title);
    gtk_accessible_update_property(GTK_ACCESSIBLE(button->gobj()), GTK_ACCESSIBLE_PROPERTY_DESCRIPTION,
                                   "Show this folder in the sidebar", -1);
    // The url is copied into the handler, because a click can come long after the segment passed
    // in is gone.
    button->signal_clicked().connect([this, url = segment.url] { sidebar_.selectFolderInSidebar(url); });
    return button;
}

// The menu items name actions instead of carrying handlers; GTK finds these through the group
// inserted on the bar, which is an ancestor of this button.
Gtk::Widget* BreadcrumbBar::fileMenu(const Segment& segment)
{
    const std::string title = BreadcrumbPath::displayName(segment.title);
    const std::string path = BreadcrumbPath::displayPath(segment.url);
    auto* face = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 4);
    face->append(*plainLabel(title, "breadcrumb-file"));
    face->append(*symbol("view-more-horizontal-symbolic", "breadcrumb-file"));

    auto menu = Gio::Menu::create();
    auto heading = Gio::Menu::create();
    heading->append(menuLabel(path), "breadcrumb.path");
    menu->append_section(heading);
    auto commands = Gio::Menu::create();
    commands->append("Show Current File in Sidebar", "breadcrumb.show-current-file");
    commands->append("Show in Files", "breadcrumb.reveal-in-file-manager");
    commands->append("Copy File Path", "breadcrumb.copy-file-path");
    menu->append_section(commands);

    auto* button = Gtk::make_managed<Gtk::MenuButton>();
    button->set_name("document-location");
    button->set_has_frame(false);
    button->add_css_class("breadcrumb-segment");
    button->set_child(*face);
    button->set_menu_model(menu);
    button->set_tooltip_text(path);
    screens::ScreenWidgets::describe(*button, "File path: " + title);
    // Whether the sidebar holds the file is asked as the menu opens.
    if (auto* popover = button->get_popover()) {
        popover->signal_show().connect([this] { refreshActions(); });
    }
    return button;
}

} // namespace tolm::app
