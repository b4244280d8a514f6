/*
 * Opens a batch of paths by sorting them into folders, Markdown documents and the rest, then
 * giving this window one of them. With a folder in the batch, the other folders and the documents
 * go through the window's action for additional items. Batches from the system take the same path
 * once onboarding is done; until then they gather in the session's deferred list.
 */
#include "Session/ItemOpener.hpp"

#include "Services/PreferenceStore.hpp"
#include "Session/DocumentOpener.hpp"
#include "Session/FolderServices.hpp"
#include "Session/OpenKind.hpp"
#include "Session/UsageRecorder.hpp"
#include "Session/WorkspaceSession.hpp"
#include "Usage/UsageVocabulary.hpp"

#include <string>

namespace tolm::session {

namespace {

// Words the count in singular or plural: 1 gives "1 unsupported item was left untouched.", 3 gives
// "3 unsupported items were left untouched."
std::string skippedMessage(std::size_t count)
{
    const bool one = count == 1;
    return "Tolm Markdown opened the Markdown files and folders. " + std::to_string(count) + " unsupported item" +
           (one ? "" : "s") + " " + (one ? "was" : "were") + " left untouched.";
}

} // namespace

// The order within each kind is kept. For folder A, a.md, folder B and x.png, A opens here, then
// a.md and B go to the additional action in that order, and the alert reports one skipped item.
void ItemOpener::open(const std::vector<std::filesystem::path>& urls, std::string_view source)
{
    WorkspaceSession& s = session_;
    std::vector<std::filesystem::path> folders;
    std::vector<std::filesystem::path> documents;
    std::vector<std::filesystem::path> unsupported;
    for (const auto& url : urls) {
        switch (classifyOpenItem(url)) {
        case OpenKind::folder: folders.push_back(url); break;
        case OpenKind::markdown: documents.push_back(url); break;
        case OpenKind::unsupported: unsupported.push_back(url); break;
        }
    }
    // A lone unsupported item has nothing to open beside it, so it puts the window in its failed
    // phase instead of raising the skipped alert.
    if (urls.size() == 1 && unsupported.size() == 1) {
        s.phase.set(SessionPhase::failed({
            .title = "Unsupported file",
            .message = urls.front().filename().string() +
                       " is not a Markdown document. Tolm Markdown opens .md, .markdown, and .mdown files.",
            .retryURL = std::nullopt,
            .canLocate = true,
            .canReauthorize = false,
            .canGoBack = false,
        }));
        s.services().usage.operationFailed("open_document", "unsupported_type", false);
        return;
    }
    if (!folders.empty()) {
        s.folderServices().openFolder(folders.front(), usage::usageWorkspaceSource(source));
        for (const auto& document : documents) openAdditional(document);
        for (std::size_t i = 1; i < folders.size(); ++i) openAdditional(folders[i]);
    } else if (!documents.empty()) {
        s.documentOpener().openDocument(documents.back(), true, std::nullopt, false, std::string(source));
    }
    // The alert says that other items were opened, so it needs at least one folder or document in
    // the batch.
    if (!unsupported.empty() && (!folders.empty() || !documents.empty())) {
        s.alert.set(SessionAlert::make("Some files were skipped", skippedMessage(unsupported.size())));
    }
}

// The window's action is read afresh for every item; without one the item is
// not opened anywhere.
void ItemOpener::openAdditional(const std::filesystem::path& url)
{
    if (const auto& action = session_.openAdditional.get()) action(url);
}

// Both conditions must hold to open now: onboarding is not on screen and was completed before.
// Otherwise the new paths are added behind those already waiting, so several hand-overs keep their
// order, and onboarding is shown.
void ItemOpener::openFromSystem(const std::vector<std::filesystem::path>& urls)
{
    WorkspaceSession& s = session_;
    if (!s.showOnboarding.get() && s.services().preferences.hasCompletedOnboarding().get()) {
        open(urls, "system_open");
        return;
    }
    std::vector<std::filesystem::path> deferred = s.deferredOpens.get();
    deferred.insert(deferred.end(), urls.begin(), urls.end());
    s.deferredOpens.set(std::move(deferred));
    s.showOnboarding.set(true);
}

} // namespace tolm::session
