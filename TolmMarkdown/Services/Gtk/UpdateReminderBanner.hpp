#pragma once

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/image.h>
#include <gtkmm/label.h>

#include <functional>
#include <memory>
#include <string>

namespace tolm::services {

// The small floating notice that an update is ready: its title, "View
// Update" and a dismiss button. It holds no state of its own; the window
// shows it while the update service's reminder is due and passes the actions.
// Found by tests and assistive technologies as "updates.reminder".
class UpdateReminderBanner : public Gtk::Box {
public:
    // The text column never grows past this width; a longer title loses
    // characters from its middle.
    static constexpr int kMaximumTextWidth = 190;

    UpdateReminderBanner(std::string title, std::function<void()> onViewUpdate, std::function<void()> onDismiss);

    const std::string& title() const { return title_; }

private:
    class TextColumn;

    std::string title_;
    std::function<void()> onViewUpdate_;
    std::function<void()> onDismiss_;
    Gtk::Image icon_;
    std::unique_ptr<TextColumn> column_;
    Gtk::Label caption_;
    Gtk::Label titleLabel_;
    Gtk::Button viewButton_;
    Gtk::Button dismissButton_;
};

} // namespace tolm::services
