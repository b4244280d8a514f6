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
    // Also the About window's texts.
    static constexpr const char* kTagline = "Your Markdown, beautifully connected.";
    static constexpr const char* kPrivacy = "Tolm Markdown reads Markdown on your computer. It has no account and does "
                                            "not send your documents, file names, or searches.";

    explicit AboutView(const platform::BundleInfo& bundle = platform::BundleInfo::main());
};

} // namespace tolm::app
