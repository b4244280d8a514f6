#pragma once

#include "App/BreadcrumbPath.hpp"
#include "Session/ShownDocument.hpp"

#include <giomm/simpleaction.h>
#include <giomm/simpleactiongroup.h>
#include <gtkmm/box.h>

#include <adwaita.h>

namespace tolm::session {
class SidebarState;
}

namespace tolm::app {

class BreadcrumbFileActions;

// The path bar in the middle of the toolbar: the application badge without
// a document, else the document's folders and file, shortened to the first
// form that fits the width it is given. Names are shown as plain text,
// never as markup or mnemonics.
class BreadcrumbBar : public Gtk::Box {
public:
    BreadcrumbBar(const session::ShownDocument& document, session::SidebarState& sidebar,
                  BreadcrumbFileActions& actions);

    // The document, single-file mode or the listed folders changed.
    void rebuild();

    // The form on screen: its index among BreadcrumbPath::alternatives, or
    // none for the badge.
    std::optional<std::size_t> shownAlternative() const;

private:
    void addActions();
    void refreshActions();
    Gtk::Widget* badge();
    Gtk::Widget* row(const BreadcrumbPath::Row& row);
    Gtk::Widget* piece(const BreadcrumbPiece& piece);
    Gtk::Widget* folderButton(const session::BreadcrumbSegment& segment);
    Gtk::Widget* fileMenu(const session::BreadcrumbSegment& segment);

    const session::ShownDocument& document_;
    session::SidebarState& sidebar_;
    BreadcrumbFileActions& actions_;
    Glib::RefPtr<Gio::SimpleActionGroup> group_ = Gio::SimpleActionGroup::create();
    Glib::RefPtr<Gio::SimpleAction> showCurrentFile_;
    std::filesystem::path file_;
    std::optional<std::vector<session::BreadcrumbSegment>> shownSegments_;
    AdwClamp* clamp_ = nullptr;
    AdwSqueezer* squeezer_ = nullptr;
    std::vector<Gtk::Widget*> alternatives_;
};

} // namespace tolm::app
