#pragma once

#include "Rendering/HeadingItem.hpp"
#include "Session/DiskChangeMonitor.hpp"
#include "Session/DocumentWatching.hpp"

#include <optional>
#include <string>
#include <vector>

namespace tolm::session {

class WorkspaceSession;

// Changes that other programs make to the open file: the watch, the settled
// check, the banner's answers (reload, keep the edits, take the disk
// version), and the reading position kept across a re-render.
class DiskChanges final : public DocumentWatching {
public:
    explicit DiskChanges(WorkspaceSession& session);

    void watchDocument() override;
    void stopWatchingDocument() override;
    [[nodiscard]] platform::DocumentWatcher::Pause pauseForOwnWrite() override { return monitor_.pause(); }
    void restoreReadingAnchor(const std::vector<rendering::HeadingItem>& previousHeadings,
                              const std::optional<std::string>& previousHeadingID,
                              const std::vector<rendering::HeadingItem>& newHeadings, const std::string& path) override;

    void scheduleDiskChangeCheck() override { monitor_.scheduleCheck(); }
    void handleDiskChange() override;
    void reloadDocument() override;
    void keepEdits() override;
    void reloadFromDisk() override;
    void reloadArrivedOverEdits(const std::string& diskText) override;

    bool diskChangeCheckPending() const { return monitor_.checkPending(); }
    platform::DocumentWatcher::State watchState() const { return monitor_.watchState(); }

private:
    // The draft has unsaved edits and the file holds `diskText`, which the
    // window has not shown: the user chooses between them.
    void raiseConflict(const std::string& diskText);

    WorkspaceSession& session_;
    DiskChangeMonitor monitor_;
    // The last check found the file emptied and waits for a second look.
    bool emptyReadDeferred_ = false;
};

} // namespace tolm::session
