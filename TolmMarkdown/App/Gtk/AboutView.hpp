#pragma once

#include "Platform/BundleInfo.hpp"

#include <gtkmm/box.h>

namespace tolm::app {

// Which program and version this is, and what it does with the user's data:
// the About window's whole content and the Settings window's About tab.
class AboutView : public Gtk::Box {
public:
    // The whole width, its 24 px padding included.
    static constexpr int kWidth = 420;
    static constexpr int kPadding = 24;

    explicit AboutView(const platform::BundleInfo& bundle = platform::BundleInfo::main());
};

} // namespace tolm::app
