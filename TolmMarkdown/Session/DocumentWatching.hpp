#pragma once

#include "Platform/DocumentWatcher.hpp"
#include "Platform/Observable.hpp"
#include "Rendering/HeadingItem.hpp"
#include "Session/DiskNotice.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tolm::session {

// Changes that other programs make to the open document's file: the watch,
// the settled check, the banner's answers, and the reading position kept
// across a re-render of the same document.
class DocumentWatching {
public:
    template <typename T>
    using Property = platform::Observable<T>;

    DocumentWatching() = default;
    virtual ~DocumentWatching() = default;
    DocumentWatching(const DocumentWatching&) = delete;
    DocumentWatching& operator=(const DocumentWatching&) = delete;

    // The banner's state: what it tells, whether the differences are shown,
    // and a counter the differences view follows.
    Property<bool> showingExternalChanges{false};
    Property<std::optional<DiskNotice>> diskNotice;
    Property<std::int64_t> externalChangeToken{0};
    // The next load of the shown file is a reload from disk the user asked for.
    bool noteReloadFromDisk = false;
    // The disk text a conflict compares the edits with.
    std::optional<std::string> diskSnapshot;
    // The last disk text taken into account: a change back to it is no change.
    std::optional<std::string> seenDiskRevision;

    virtual void watchDocument() = 0;
    virtual void stopWatchingDocument() = 0;
    // While the result is held the watch reports nothing: the program's own
    // save never comes back as a change made by another program.
    [[nodiscard]] virtual platform::DocumentWatcher::Pause pauseForOwnWrite() = 0;
    virtual void restoreReadingAnchor(const std::vector<rendering::HeadingItem>& previousHeadings,
                                      const std::optional<std::string>& previousHeadingID,
                                      const std::vector<rendering::HeadingItem>& newHeadings, const std::string& path) = 0;
    // Starts the settle delay afresh; the check runs once it passes.
    virtual void scheduleDiskChangeCheck() = 0;
    virtual void handleDiskChange() = 0;
    // The banner's Reload after a changed notice.
    virtual void reloadDocument() = 0;
    // The banner's answers in a conflict.
    virtual void keepEdits() = 0;
    virtual void reloadFromDisk() = 0;
    // A reload of the shown file read `diskText` while the user made unsaved
    // edits: the user chooses between them instead of losing the edits.
    virtual void reloadArrivedOverEdits(const std::string& diskText) = 0;
};

} // namespace tolm::session
