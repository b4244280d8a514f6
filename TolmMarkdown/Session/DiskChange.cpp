/*
 * Turns a fresh look at the document's file into one verdict: existence first, then readability,
 * then whether the text is new, and last which answer the window's state calls for.
 */
#include "Session/DiskChange.hpp"

#include "Rendering/DocumentLoader.hpp"
#include "Session/TextEquivalence.hpp"

#include <system_error>

namespace tolm::session {

DiskChange checkDiskChange(const std::filesystem::path& url, const KnownDocumentText& known)
{
    std::error_code error;
    // An error while asking is no proof that the file is gone; only a clean "no" counts here,
    // otherwise the loader decides.
    if (!std::filesystem::exists(url, error) && !error) {
        return {DiskChange::Kind::fileMissing, {}};
    }
    auto loaded = rendering::loadMarkdownDocument(url);
    if (!loaded) {
        if (loaded.error().kind == rendering::DocumentLoadError::Case::permissionDenied) {
            return {DiskChange::Kind::permissionDenied, {}};
        }
        // The file can vanish between the existence test and the read.
        if (loaded.error().kind == rendering::DocumentLoadError::Case::notFound) {
            return {DiskChange::Kind::fileMissing, {}};
        }
        return {DiskChange::Kind::nothingNew, {}};
    }
    std::string& diskText = *loaded;
    if (canonicallyEquivalent(diskText, known.source) ||
        (known.seenDiskRevision && canonicallyEquivalent(diskText, *known.seenDiskRevision))) {
        return {DiskChange::Kind::nothingNew, {}};
    }
    DiskChange::Kind kind = DiskChange::Kind::changed;
    // Unsaved edits win over autoReload: a dirty draft gets conflict even with reloading on.
    if (known.isDirty) {
        kind = DiskChange::Kind::conflict;
    } else if (known.autoReload) {
        kind = DiskChange::Kind::reload;
    }
    return {kind, std::move(diskText)};
}

} // namespace tolm::session
