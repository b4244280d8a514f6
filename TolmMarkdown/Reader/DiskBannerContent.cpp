/*
 * Maps a disk notice to the banner's complete content, one fixed answer for each kind; it keeps no
 * state, so the caller asks again when the notice or showingChanges changes.
 */
#include "Reader/DiskBannerContent.hpp"

#include "Session/DiskNotice.hpp"

namespace tolm::reader {

DiskBannerContent DiskBannerContent::of(const session::DiskNotice& notice, bool showingChanges)
{
    using Case = session::DiskNotice::Case;
    switch (notice.kind) {
    case Case::reloaded:
        return {"Reloaded " + notice.name + " from disk.",
                "external-reloaded",
                "emblem-ok-symbolic",
                Tone::success,
                {{"Dismiss", Style::borderless, Action::dismiss}}};
    case Case::changed:
        return {notice.name + " changed on disk. You can reload it.",
                "external-changed",
                "view-refresh-symbolic",
                Tone::accent,
                {{"Reload", Style::prominent, Action::reload}, {"Dismiss", Style::borderless, Action::dismiss}}};
    // The only kind that depends on showingChanges, which sets the toggle's title while its action
    // stays the same. The toggle comes first, although Keep Edits is the prominent button.
    case Case::conflict:
        return {notice.name + " changed on disk. Your unsaved edits are still here.",
                "external-conflict",
                "dialog-warning-symbolic",
                Tone::warning,
                {{showingChanges ? "Hide Changes" : "Show Changes", Style::bordered, Action::toggleChanges},
                 {"Keep Edits", Style::prominent, Action::keepEdits},
                 {"Reload from Disk", Style::bordered, Action::reloadFromDisk}}};
    }
    // Reached only if kind holds a value outside the three cases; the banner is then empty,
    // without buttons.
    return {};
}

} // namespace tolm::reader
