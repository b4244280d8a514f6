/*
 * Runs Find in Folder in two stages, a timer that waits for typing to pause and then a worker that
 * reads and matches the files. Both stages are held in the same task member, so cancelling it
 * stops whichever is under way. Each query also takes a new generation from the search book, and
 * hits are published only while that number is current. Choosing a hit resolves its path on a
 * worker before the document opener gets it.
 */
#include "Session/FolderSearch.hpp"

#include "Rendering/DocumentLoader.hpp"
#include "Rendering/PathHelpers.hpp"
#include "Rendering/TextTrimming.hpp"
#include "Session/DocumentOpener.hpp"
#include "Session/DocumentSearch.hpp"
#include "Session/FolderServices.hpp"
#include "Session/SearchDocumentReader.hpp"
#include "Platform/Graphemes.hpp"
#include "Session/UsageRecorder.hpp"
#include "Session/WorkspaceSession.hpp"

#include <chrono>
#include <memory>

namespace tolm::session {

namespace {

constexpr auto kTypingPause = std::chrono::milliseconds(250);
constexpr int kMostHits = 80;
// Counted in graphemes, so a letter with a combining accent is one character, not two.
constexpr int kShortestQuery = 2;

} // namespace

FolderSearch::FolderSearch(WorkspaceSession& session) : session_(session)
{
    // Hiding the search is what stops it: closing it or opening a hit only sets the property, and
    // this handler cancels the work.
    showWorkspaceSearch.signalChanged().connect([this](bool shown) {
        if (!shown) cancelWorkspaceSearch();
    });
}

FolderSearch::~FolderSearch()
{
    // A search result already on its way back must find its generation gone.
    searchTask.cancel();
    searchBook.advance();
}

// The query and the hits found so far stay; clear is the one that empties the hits.
void FolderSearch::cancelWorkspaceSearch()
{
    searchBook.advance();
    searchTask.cancel();
    activeSearchRoot.reset();
    workspaceSearching.set(false);
}

void FolderSearch::clear()
{
    cancelWorkspaceSearch();
    workspaceHits.set({});
    workspaceSearching.set(false);
}

FolderSearch::Path FolderSearch::searchRoot(const Path& document) const
{
    // A document outside every listed folder is searched from its own directory.
    return session_.folderServices().listedFolderContaining(document).value_or(document.parent_path());
}

void FolderSearch::searchWorkspace(const std::string& query)
{
    WorkspaceSession& s = session_;
    // The query is published as typed; only the trimmed copy is measured and searched.
    workspaceQuery.set(query);
    const std::string trimmed(rendering::trimmedWhitespace(query));
    const auto& document = s.document.get();
    // A query of " a " trims to one character, so it clears the old hits instead of searching.
    if (platform::graphemePrefix(trimmed, kShortestQuery).count < kShortestQuery || !document) return clear();
    const std::optional<workspace::FileNode> tree = s.folderServices().currentFileTree();
    if (!tree) return clear();
    const Path root = searchRoot(document->url);
    const std::uint64_t generation = searchBook.advance();
    searchTask.cancel();
    workspaceSearching.set(true);
    activeSearchRoot = root;
    // The pause is the debounce: a newer query cancels this task before it reads anything.
    searchTask = s.services().scheduler.postAfter(kTypingPause, [this, root, files = tree->allFiles(), trimmed,
                                                                   generation]() mutable {
        run(root, std::move(files), trimmed, generation);
    });
}

void FolderSearch::run(const Path& root, std::vector<workspace::FileNode> files, const std::string& query,
                       std::uint64_t generation)
{
    // The worker replaces the timer in searchTask. The root and query passed in may belong to that
    // timer's callback, so the closures copy them and nothing reads them after the assignment.
    searchTask = session_.services().scheduler.runInBackground(
        [root, files = std::move(files), query](const std::stop_token& stop) {
            return search(root, files, query, [&stop] { return stop.stop_requested(); });
        },
        [this, query, generation](std::vector<WorkspaceHit> hits) {
            WorkspaceSession& s = session_;
            // Without this check a slow older search could overwrite the hits of a newer query and
            // end its searching state.
            if (searchBook.generation() != generation) return;
            // Counted before the hits are moved away, since the usage record below still needs the
            // number.
            const auto count = static_cast<std::int64_t>(hits.size());
            workspaceHits.set(std::move(hits));
            workspaceSearching.set(false);
            s.services().usage.searchUsed("workspace", "find", query, count);
        });
}

std::vector<WorkspaceHit> FolderSearch::search(const Path& root, const std::vector<workspace::FileNode>& files,
                                               const std::string& query, const std::function<bool()>& cancelled)
{
    const auto makeLoader = [&]() -> SearchDocumentReader::Loader {
        // Each reading thread resolves paths with its own lookups.
        auto containment = std::make_shared<rendering::FolderContainment>(root);
        // The loader refers to the caller's file list and cancel function, so it must not be used
        // after this search returns.
        return [&files, &cancelled, containment](std::size_t index) -> std::optional<SearchDocument> {
            if (cancelled()) return std::nullopt;
            const workspace::FileNode& file = files[index];
            // A link inside the tree that leads out of the folder is not followed.
            const std::optional<std::string> relative = containment->relativePath(file.path);
            if (!relative) return std::nullopt;
            auto loaded = rendering::loadMarkdownDocument(file.path);
            if (!loaded) return std::nullopt;
            // The relative path labels the document; the file's name stands in when that path is
            // empty.
            return SearchDocument{relative->empty() ? file.name : *relative, file.name, std::move(*loaded)};
        };
    };
    // Started by the first document asked for: a query too short to search reads nothing.
    std::optional<SearchDocumentReader> reader;
    std::vector<WorkspaceHit> hits = searchDocuments(
        [&]() -> std::optional<SearchDocument> {
            if (cancelled()) return std::nullopt;
            if (!reader) reader.emplace(files.size(), makeLoader);
            std::optional<SearchDocument> document = reader->next();
            // Asked again because a cancel may arrive while the reader is fetching, and a document
            // fetched by then need not be matched.
            if (cancelled()) return std::nullopt;
            return document;
        },
        query, kMostHits);
    // Hits gathered before a cancel are partial, so none are returned.
    if (cancelled()) return {};
    return hits;
}

void FolderSearch::openWorkspaceHit(const WorkspaceHit& hit)
{
    WorkspaceSession& s = session_;
    const auto& document = s.document.get();
    if (!document) return;
    // Resolving the root's links asks the disk: a worker does, and only the
    // newest choice is opened.
    openHit_ = s.services().scheduler.runInBackground(
        [relative = hit.relativePath, root = searchRoot(document->url)] {
            return rendering::resolveRelativePath(relative, root);
        },
        [this, generation = s.loadGeneration.get()](const std::optional<Path>& target) {
            WorkspaceSession& session = session_;
            // A document load that began while the path was being resolved changes the generation,
            // and the hit then gives way to it.
            if (!target || generation != session.loadGeneration.get()) return;
            showWorkspaceSearch.set(false);
            session.documentOpener().openDocument(*target, true, std::nullopt, false, "sidebar");
        });
}

} // namespace tolm::session
