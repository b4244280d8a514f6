#include "Reader/DiskBannerContent.hpp"

#include "Session/DiskNotice.hpp"

namespace tolm::reader {

DiskBannerContent DiskBannerContent::of(const session::DiskNotice& notice, bool showingChanges)
{
    using Case = session::DiskNotice::Case;
    DiskBannerContent content;
    switch (notice.kind) {
    case Case::reloaded:
        content.message = "Reloaded " + notice.name + " from disk.";
        content.identifier = "external-reloaded";
        content.iconName = "emblem-ok-symbolic";
        content.tone = Tone::success;
        content.buttons = {{"Dismiss", Style::borderless, Action::dismiss}};
        break;
    case Case::changed:
        content.message = notice.name + " changed on disk. You can reload it.";
        content.identifier = "external-changed";
        content.iconName = "view-refresh-symbolic";
        content.tone = Tone::accent;
        content.buttons = {{"Reload", Style::prominent, Action::reload},
                           {"Dismiss", Style::borderless, Action::dismiss}};
        break;
    case Case::conflict:
        content.message = notice.name + " changed on disk. Your unsaved edits are still here.";
        content.identifier = "external-conflict";
        content.iconName = "dialog-warning-symbolic";
        content.tone = Tone::warning;
        content.buttons = {{showingChanges ? "Hide Changes" : "Show Changes", Style::bordered, Action::toggleChanges},
                           {"Keep Edits", Style::prominent, Action::keepEdits},
                           {"Reload from Disk", Style::bordered, Action::reloadFromDisk}};
        break;
    }
    return content;
}

} // namespace tolm::reader
