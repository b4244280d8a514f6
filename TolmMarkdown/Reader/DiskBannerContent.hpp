#pragma once

#include <string>
#include <vector>

namespace tolm::session {
struct DiskNotice;
}

namespace tolm::reader {

// What the banner after a change on disk says and offers, left to right.
struct DiskBannerContent {
    enum class Tone { success, accent, warning };
    enum class Style { borderless, bordered, prominent };
    enum class Action { dismiss, reload, toggleChanges, keepEdits, reloadFromDisk };

    struct Button {
        std::string title;
        Style style = Style::bordered;
        Action action = Action::dismiss;

        bool operator==(const Button&) const = default;
    };

    std::string message;
    std::string identifier;  // for tests and assistive technologies
    std::string iconName;
    Tone tone = Tone::accent;
    std::vector<Button> buttons;  // the first one takes keyboard focus

    static DiskBannerContent of(const session::DiskNotice& notice, bool showingChanges);

    bool operator==(const DiskBannerContent&) const = default;
};

} // namespace tolm::reader
