/*
 * Marks a button with the CSS classes that the entry action style sheet selects on, and sets its
 * size and label layout. It can be applied again when role or availability changes.
 */
#include "Services/Gtk/EntryActionButtonStyle.hpp"

#include <gtkmm/label.h>

namespace tolm::services {

void EntryActionButtonStyle::apply(Gtk::Button& button) const
{
    button.add_css_class("entry-action");
    const bool primary = role == EntryActionRole::primary;
    // The other role's class must go, or the rules of both roles would match.
    button.remove_css_class(primary ? "secondary" : "primary");
    button.add_css_class(primary ? "primary" : "secondary");
    if (isAvailable) {
        button.remove_css_class("unavailable");
    } else {
        button.add_css_class("unavailable");
    }
    button.set_size_request(-1, height);
    button.set_hexpand(true);
    // Only a direct label child is adjusted, so the label should be set before this call.
    if (auto* label = dynamic_cast<Gtk::Label*>(button.get_child())) {
        label->set_single_line_mode(true);
        label->set_ellipsize(Pango::EllipsizeMode::NONE);
        label->set_wrap(false);
    }
}

} // namespace tolm::services
