#pragma once

#include "Platform/DocumentWatcher.hpp"
#include "Platform/MainContext.hpp"
#include "Platform/Observable.hpp"
#include "Session/PendingAction.hpp"
#include "Session/SaveFailure.hpp"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tolm::session {

class WorkspaceSession;

// Writing the draft back to its file, and the answers of the unsaved-changes
// prompt (save, don't save) to the action that waits behind it.
class DocumentSaving {
public:
    using Done = std::function<void(const SaveResult&)>;

    explicit DocumentSaving(WorkspaceSession& session) : session_(session) {}

    // What waits behind the unsaved-changes prompt; opening, closing, leaving
    // edit mode, reloading and the folder commands set it, the prompt answers it.
    platform::Observable<std::optional<PendingAction>> pendingAction;

    // Writes the draft on a worker, so the window never waits for the disk;
    // `done` answers on the main thread once the file is written or the write
    // failed (the "Couldn't save" alert is then up and the draft kept).
    // Without a document, or with nothing to save, it answers at once. A save
    // asked for while one runs follows it with the newest draft; edits made
    // meanwhile stay unsaved until then.
    void save(Done done = {});
    bool isSaving() const { return running_.has_value(); }
    // Runs `done` once no save runs any more (at once when none does), the
    // saves queued behind the running one included, whatever their outcome.
    void whenSavesEnd(std::function<void()> done);
    void resolvePendingAction(bool save);
    void discardDraft();
    // The window's close request: true when it may close now; false while
    // the unsaved-changes prompt decides (a close action waits behind it), or
    // while a save runs (the window closes once it has succeeded).
    bool requestClose();
    // Reload Document: asks first when the draft has unsaved edits.
    void reloadCommand();

private:
    struct Written;
    struct Running {
        std::filesystem::path url;
        std::string written;
        std::optional<std::string> draftSaved;  // the draft as it was when the write started
        std::vector<Done> waiting;
        // Held until the write is over, so the watch never reports it.
        platform::DocumentWatcher::Pause ownWrite;
        platform::ScheduledTask task;
    };

    void start(std::vector<Done> waiting);
    void runPendingAction(const std::optional<PendingAction>& kept);
    void finish(Written outcome);
    void answerSavesEnded();
    // Reads the shown document again, keeping the reader at its heading.
    void reload();

    WorkspaceSession& session_;
    std::optional<Running> running_;
    // Saves asked for while one runs: served by one more save after it.
    std::vector<Done> queued_;
    bool saveQueued_ = false;
    bool closeAfterSave_ = false;
    std::vector<std::function<void()>> savesEnded_;
};

} // namespace tolm::session
