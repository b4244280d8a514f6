/*
 * Builds a two-segment toggle and keeps it in step with its owner: a click goes out through the
 * callback, and update() brings the resulting mode back in.
 */
#include "App/Gtk/ReadEditControl.hpp"

#include "Screens/Gtk/ScreenWidgets.hpp"

namespace tolm::app {

ReadEditControl::ReadEditControl(std::function<void(bool edit)> onChange) : onChange_(std::move(onChange))
{
    set_name("reading-mode");
    add_css_class("linked");
    set_valign(Gtk::Align::CENTER);
    screens::ScreenWidgets::describe(*this, "Read or Edit");
    const auto segment = [this](Gtk::ToggleButton& button, const char* icon, const char* title, bool edit) {
        button.set_icon_name(icon);
        button.set_tooltip_text(title);
        button.set_size_request(34, -1);
        screens::ScreenWidgets::describe(button, title);
        // "clicked" also comes for the segment already selected, which a
        // grouped toggle keeps selected; the choice is reported either way.
        button.signal_clicked().connect([this, edit] { onChange_(edit); });
        append(button);
    };
    segment(read_, "x-office-document-symbolic", "Read", false);
    segment(edit_, "document-edit-symbolic", "Edit", true);
    edit_.set_group(read_);
}

void ReadEditControl::update(bool isEditing, bool enabled)
{
    set_sensitive(enabled);
    set_tooltip_text(isEditing ? "Edit" : "Read");
    select(isEditing);
}

// Activating a segment from code emits toggled but not clicked, so following the owner's mode does
// not call onChange_ in return. The group releases the other segment by itself, so setting the
// wanted one is enough.
void ReadEditControl::select(bool isEditing)
{
    auto& wanted = isEditing ? edit_ : read_;
    if (!wanted.get_active()) {
        wanted.set_active(true);
    }
}

} // namespace tolm::app
