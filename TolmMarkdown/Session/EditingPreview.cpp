/*
 * Renders the draft beside the editor on a worker, one render at a time. render() numbers each
 * request and starts it or parks it in waiting_, where a newer one replaces it; the completion
 * publishes the page if its number is still current, then starts the parked request. reset() makes
 * all outstanding work stale.
 */
#include "Session/EditingPreview.hpp"

#include "Rendering/HTMLRenderer.hpp"
#include "Session/FolderServices.hpp"
#include "Session/SourceEditing.hpp"
#include "Session/WorkspaceSession.hpp"

#include <utility>

namespace tolm::session {

void EditingPreview::render()
{
    WorkspaceSession& s = session_;
    const std::optional<OpenDocument>& document = s.document.get();
    if (!showEditingPreview.get() || s.sourceEditing().interaction.get() != DocumentInteraction::editing || !document) {
        return;
    }
    // The number rises even when the request has to wait, so the running render is already
    // outdated. If 1 runs while 2 and 3 arrive, 1 is dropped on completion, 2 is never rendered
    // and 3 starts next.
    Request request{++previewGeneration, document->draft.value_or(document->source), document->url,
                    s.folderServices().renderRoot(document->url)};
    if (running_) {
        waiting_ = std::move(request);
        return;
    }
    start(std::move(request));
}

bool EditingPreview::isCurrent(std::int64_t generation) const
{
    const WorkspaceSession& s = session_;
    return previewGeneration == generation && showEditingPreview.get() &&
           s.sourceEditing().interaction.get() == DocumentInteraction::editing;
}

void EditingPreview::start(Request request)
{
    const std::int64_t generation = request.generation;
    running_ = session_.services().scheduler.runInBackground(
        [request = std::move(request)] {
            return rendering::renderMarkdown(request.text, request.document, request.root,
                                             rendering::MarkdownRenderMode::reader);
        },
        [this, generation](rendering::RenderedMarkdown rendered) {
            running_ = {};
            if (isCurrent(generation)) {
                previewBodyHTML.set(std::move(rendered.bodyHTML));
                previewHeadings.set(std::move(rendered.headings));
                previewSnapshotGeneration.set(generation);
            }
            if (waiting_) {
                Request next = std::move(*waiting_);
                waiting_.reset();
                // Checked again, since the preview may have been hidden or editing left while the
                // request waited.
                if (isCurrent(next.generation))
                    start(std::move(next));
            }
        });
}

void EditingPreview::reset()
{
    showEditingPreview.set(false);
    // Outdates a render still running, so its completion can't refill the fields emptied below.
    ++previewGeneration;
    waiting_.reset();
    previewBodyHTML.set("");
    previewHeadings.set({});
    previewSnapshotGeneration.set(0);
    previewHeading.set(std::nullopt);
    previewScrollToken.set(0);
    editingSyncSide.reset();
}

} // namespace tolm::session
