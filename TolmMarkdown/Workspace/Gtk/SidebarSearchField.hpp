#pragma once

#include "Platform/MainContext.hpp"

#include <gtkmm/searchentry.h>

#include <functional>
#include <string>

namespace tolm::workspace {

// The sidebar's filter field. It takes no focus (so a new window's first
// focus and Tab pass it by) until it is clicked or asked to by requestFocus;
// after that it behaves as any field. Every edit is reported at once
// through `onEdit` ("changed", not the delayed search signal).
class SidebarSearchField : public Gtk::SearchEntry {
public:
    explicit SidebarSearchField(std::function<void(const std::string&)> onEdit);

    // Shows `text` unless the field already holds it (so the caret stays).
    void showText(const std::string& text);
    // Allows focus and takes it once the current update is over.
    void requestFocus();
    bool allowsFocus() const { return get_can_focus(); }

private:
    std::function<void(const std::string&)> onEdit_;
    bool applying_ = false;
    platform::MainContextScheduler scheduler_;
    platform::ScheduledTask focusTask_;
};

} // namespace tolm::workspace
