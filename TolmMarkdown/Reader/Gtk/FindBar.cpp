/*
 * Draws the find and replace rows and keeps them in step with the shared find session. Edits and
 * clicks go out to the session; its change signals come back to update(), which computes a fresh
 * state and rewrites the widgets from it. Text is compared before it is written to a field, so the
 * two directions do not chase each other. Only the open or closed state of the replace row belongs
 * to the bar itself.
 */
#include "Reader/Gtk/FindBar.hpp"

#include "Reader/Gtk/ReaderStyles.hpp"
#include "Session/FindAndReplace.hpp"
#include "Session/SourceEditing.hpp"

#include <adwaita.h>
#include <gtkmm/eventcontrollerfocus.h>
#include <gtkmm/eventcontrollerkey.h>
#include <gtkmm/image.h>
#include <gtkmm/shortcutcontroller.h>

namespace tolm::reader {
namespace {

// Each row stands centred, at most 480 wide, at least 16 from either edge.
Gtk::Widget* centredRow(Gtk::Box& row)
{
    GtkWidget* clamp = adw_clamp_new();
    // Maximum and threshold are equal, so the row takes all the room up to 480 and then stops
    // growing. In a bar 400 wide it gets 400 - 16 - 16 = 368; in one 600 wide, 480.
    adw_clamp_set_maximum_size(ADW_CLAMP(clamp), 480);
    adw_clamp_set_tightening_threshold(ADW_CLAMP(clamp), 480);
    adw_clamp_set_child(ADW_CLAMP(clamp), GTK_WIDGET(row.gobj()));
    gtk_widget_set_margin_start(clamp, 16);
    gtk_widget_set_margin_end(clamp, 16);
    return Glib::wrap(clamp);
}

// Makes a new line for each call, since a widget can have only one parent. Its look comes from the
// style class.
Gtk::Widget* divider()
{
    auto* line = Gtk::make_managed<Gtk::Box>();
    line->add_css_class("find-divider");
    line->set_valign(Gtk::Align::CENTER);
    return line;
}

void setAccessibleLabel(Gtk::Widget& widget, const std::string& label)
{
    // The property list is variadic, and -1 marks its end.
    gtk_accessible_update_property(GTK_ACCESSIBLE(widget.gobj()), GTK_ACCESSIBLE_PROPERTY_LABEL, label.c_str(), -1);
}

} // namespace

// The document is only listened to: a change in it prompts update(), while the state itself is
// read from the find session and the editing mode.
FindBar::FindBar(session::FindAndReplace& find, const session::SourceEditing& editing,
                 const session::ShownDocument& document)
    : Gtk::Box(Gtk::Orientation::VERTICAL, 6), find_(find), editing_(editing)
{
    ReaderStyles::install();
    set_name("find-bar");
    add_css_class("find-bar");
    buildFindRow();
    buildReplaceRow();

    // Escape anywhere in the bar closes it, like the close button.
    auto shortcuts = Gtk::ShortcutController::create();
    // The capture phase runs from the bar down to the focused widget, so Escape arrives here
    // before a text field can use it. Returning true stops it there.
    shortcuts->set_propagation_phase(Gtk::PropagationPhase::CAPTURE);
    shortcuts->add_shortcut(Gtk::Shortcut::create(
        Gtk::KeyvalTrigger::create(GDK_KEY_Escape, Gdk::ModifierType(0)),
        Gtk::CallbackAction::create([this](Gtk::Widget&, const Glib::VariantBase&) {
            find_.closeFindBar();
            return true;
        })));
    add_controller(shortcuts);

    // Takes any argument type, because the observed values differ in type. The handler ignores the
    // value and update() reads everything afresh, so one handler serves them all. The widgets it
    // touches have been built by now.
    const auto changed = [this](const auto&) { update(); };
    for (auto* signal : {&find_.findQuery.signalChanged(), &find_.replaceText.signalChanged()}) {
        connections_.emplace_back(signal->connect(changed));
    }
    connections_.emplace_back(find_.replaceCaption.signalChanged().connect(changed));
    connections_.emplace_back(find_.findIndex.signalChanged().connect(changed));
    connections_.emplace_back(find_.findToken.signalChanged().connect(changed));
    connections_.emplace_back(find_.renderedFindToken.signalChanged().connect(changed));
    connections_.emplace_back(find_.renderedFindCount.signalChanged().connect(changed));
    connections_.emplace_back(editing_.interaction.signalChanged().connect(changed));
    connections_.emplace_back(document.signalChanged().connect(changed));
    // Clearing the request in focusFindField() changes this value again; that second signal
    // carries false and is ignored.
    connections_.emplace_back(find_.focusFindField.signalChanged().connect([this](bool wanted) {
        if (wanted) {
            focusFindField();
        }
    }));
    // Covers a request that came while the bar was hidden, when focus could not be taken. It also
    // focuses the field each time the bar is shown.
    signal_map().connect([this] { focusFindField(); });
    update();
}

Gtk::Button* FindBar::iconButton(const char* icon, const char* tooltip)
{
    auto* button = Gtk::make_managed<Gtk::Button>();
    button->set_icon_name(icon);
    button->add_css_class("flat");
    button->set_size_request(22, 22);
    button->set_valign(Gtk::Align::CENTER);
    button->set_tooltip_text(tooltip);
    // The button shows only an icon, so its tooltip text doubles as its accessible name.
    setAccessibleLabel(*button, tooltip);
    return button;
}

void FindBar::buildFindRow()
{
    findRow_.add_css_class("find-row");
    findRow_.set_name("find-row");

    toggle_ = iconButton("pan-end-symbolic", "Show Replace");
    toggle_->set_name("document-replace-toggle");
    toggle_->signal_clicked().connect([this] {
        // Only the flag changes here; update() derives the arrow, the tooltip and the row's
        // visibility from it.
        replaceExpanded_ = !replaceExpanded_;
        update();
    });
    findRow_.append(*toggle_);

    auto* magnifier = Gtk::make_managed<Gtk::Image>();
    magnifier->set_from_icon_name("edit-find-symbolic");
    magnifier->set_size_request(20, 22);
    magnifier->add_css_class("reader-secondary");
    gtk_accessible_update_state(GTK_ACCESSIBLE(magnifier->gobj()), GTK_ACCESSIBLE_STATE_HIDDEN, TRUE, -1);
    findRow_.append(*magnifier);

    findField_.set_name("document-find");
    findField_.set_placeholder_text("Find in document");
    setAccessibleLabel(findField_, "Find in document");
    findField_.set_hexpand(true);
    findField_.set_size_request(96, -1);
    findField_.set_has_frame(false);
    findField_.signal_changed().connect([this] {
        const std::string text = findField_.get_text();
        // Text equal to the query is not sent back, which ends the round trip when update() itself
        // has filled the field.
        if (text != find_.findQuery.get()) {
            find_.updateFindQuery(text);
        }
    });
    findField_.signal_activate().connect([this] { find_.stepFindMatch(1); });
    // Shift-Return goes back one match and is not also taken as Return.
    auto keys = Gtk::EventControllerKey::create();
    // The key has to be caught on its way down, before the entry activates. Otherwise Shift-Return
    // would step back one and then forward one, ending on the same match.
    keys->set_propagation_phase(Gtk::PropagationPhase::CAPTURE);
    keys->signal_key_pressed().connect(
        [this](guint key, guint, Gdk::ModifierType modifiers) {
            // Return on the main keys, on the keypad and the ISO variant have separate key values,
            // and all count.
            const bool isReturn = key == GDK_KEY_Return || key == GDK_KEY_KP_Enter || key == GDK_KEY_ISO_Enter;
            // Only Shift is tested, so other modifiers held with it make no difference.
            if (isReturn && (modifiers & Gdk::ModifierType::SHIFT_MASK) == Gdk::ModifierType::SHIFT_MASK) {
                find_.stepFindMatch(-1);
                return true;
            }
            return false;
        },
        false);
    findField_.add_controller(keys);
    trackFocus(findField_, findRow_);
    findRow_.append(findField_);

    status_.set_name("find-status");
    status_.add_css_class("caption");
    status_.add_css_class("find-status");
    status_.set_single_line_mode(true);
    status_.set_xalign(1);
    findRow_.append(status_);

    findRow_.append(*divider());
    previous_ = iconButton("go-up-symbolic", "Previous Match");
    previous_->set_name("find-previous");
    previous_->signal_clicked().connect([this] { find_.stepFindMatch(-1); });
    findRow_.append(*previous_);
    next_ = iconButton("go-down-symbolic", "Next Match");
    next_->set_name("find-next");
    next_->signal_clicked().connect([this] { find_.stepFindMatch(1); });
    findRow_.append(*next_);
    findRow_.append(*divider());
    auto* close = iconButton("window-close-symbolic", "Close Find");
    close->set_name("find-close");
    close->signal_clicked().connect([this] { find_.closeFindBar(); });
    findRow_.append(*close);

    append(*centredRow(findRow_));
}

void FindBar::buildReplaceRow()
{
    replaceRow_.add_css_class("find-row");
    replaceRow_.add_css_class("replace-row");
    replaceRow_.set_name("replace-row");
    auto* spacer = Gtk::make_managed<Gtk::Box>();
    // As wide as the toggle button in the row above, so that the replace field starts past the
    // toggle's column.
    spacer->set_size_request(22, 1);
    gtk_accessible_update_state(GTK_ACCESSIBLE(spacer->gobj()), GTK_ACCESSIBLE_STATE_HIDDEN, TRUE, -1);
    replaceRow_.append(*spacer);

    replaceField_.set_name("document-replace");
    replaceField_.set_placeholder_text("Replace");
    setAccessibleLabel(replaceField_, "Replace");
    replaceField_.set_hexpand(true);
    replaceField_.set_has_frame(false);
    // Sent on every change; the way back is guarded in update(), which leaves a field with
    // matching text alone.
    replaceField_.signal_changed().connect([this] { find_.replaceText.set(replaceField_.get_text()); });
    trackFocus(replaceField_, replaceRow_);
    replaceRow_.append(replaceField_);

    replaceOne_.set_name("document-replace-one");
    replaceOne_.signal_clicked().connect([this] { find_.replaceCurrentMatch(); });
    replaceAll_.set_name("document-replace-all");
    replaceAll_.signal_clicked().connect([this] { find_.replaceAllMatches(); });
    for (auto* button : {&replaceOne_, &replaceAll_}) {
        button->set_valign(Gtk::Align::CENTER);
        replaceRow_.append(*button);
    }
    // The clamp around the row is kept because update() has to hide that. Hiding only the inner
    // row would leave an empty child in the bar, with the bar's spacing of 6 still around it.
    replaceRowFrame_ = centredRow(replaceRow_);
    append(*replaceRowFrame_);
}

void FindBar::trackFocus(Gtk::Entry& entry, Gtk::Box& row)
{
    auto focus = Gtk::EventControllerFocus::create();
    // The handlers hold the row by reference, so it must live as long as the entry's controller.
    // Both callers pass members of the bar.
    focus->signal_enter().connect([&row] { row.add_css_class("focused"); });
    focus->signal_leave().connect([&row] { row.remove_css_class("focused"); });
    entry.add_controller(focus);
}

void FindBar::focusFindField()
{
    // The request is used up even if the bar is not mapped, because the map handler calls this
    // again. The check avoids a needless change when nothing was requested.
    if (find_.focusFindField.get()) {
        find_.focusFindField.set(false);
    }
    if (get_mapped()) {
        findField_.grab_focus();
    }
}

void FindBar::update()
{
    state_ = FindBarState::of(find_, editing_.interaction.get());
    // Leaving source mode folds the replace row, so it is closed on return. This has to come
    // before the toggle and row are set below, as they read the flag.
    if (!state_.sourceMode) {
        replaceExpanded_ = false;
    }
    // Writing text the field already holds would disturb the cursor while the user types, so only
    // a query changed elsewhere is copied in.
    if (findField_.get_text().raw() != find_.findQuery.get()) {
        findField_.set_text(find_.findQuery.get());
    }
    if (replaceField_.get_text().raw() != find_.replaceText.get()) {
        replaceField_.set_text(find_.replaceText.get());
    }
    status_.set_text(state_.status);
    // A count keeps its full width, right-aligned in at least 84; an empty status takes none.
    status_.set_size_request(state_.status.empty() ? -1 : 84, -1);
    // Set along with the text, so that a screen reader gets the state's own wording of the count.
    setAccessibleLabel(status_, state_.statusAccessibleLabel());
    previous_->set_sensitive(state_.canStep);
    next_->set_sensitive(state_.canStep);
    toggle_->set_visible(state_.sourceMode);
    toggle_->set_icon_name(replaceExpanded_ ? "pan-down-symbolic" : "pan-end-symbolic");
    const char* toggleHelp = replaceExpanded_ ? "Hide Replace" : "Show Replace";
    toggle_->set_tooltip_text(toggleHelp);
    setAccessibleLabel(*toggle_, toggleHelp);
    replaceRowFrame_->set_visible(state_.sourceMode && replaceExpanded_);
    // Both buttons follow one condition, so replacing one match and replacing all become available
    // together.
    replaceOne_.set_sensitive(state_.canReplace);
    replaceAll_.set_sensitive(state_.canReplace);
}

} // namespace tolm::reader
