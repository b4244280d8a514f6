#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace tolm::session {

// What the open document's file holds after a change on disk, judged against
// what the window already knows about it.
struct DiskChange {
    enum class Kind {
        fileMissing,       // nothing at the path any more
        permissionDenied,  // the file may no longer be read
        nothingNew,        // unreadable for another reason, or text the window already knows
        conflict,          // new text while the draft has unsaved edits
        reload,            // new text, clean draft, reloading automatically
        changed,           // new text, clean draft, the user decides
    };

    Kind kind = Kind::nothingNew;
    std::string diskText;  // the text read, for conflict, reload and changed

    bool operator==(const DiskChange&) const = default;
};

// What the window knows of the document when the file changes.
struct KnownDocumentText {
    std::string source;                           // as last loaded or saved
    bool isDirty = false;
    std::optional<std::string> seenDiskRevision;  // the last disk text taken into account
    bool autoReload = true;
};

// Reads the file at `url` with the document loader and classifies the change.
// Other read failures (too large, not UTF-8) are ignored: the next event looks
// again. Texts are compared as Unicode, without normalizing line endings.
DiskChange checkDiskChange(const std::filesystem::path& url, const KnownDocumentText& known);

} // namespace tolm::session
