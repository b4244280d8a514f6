/*
 * Carries what happens on the reading page into the session. A clicked link is parsed at once,
 * resolved on a worker and then followed, provided the same document load is still current. A
 * chosen heading and a reported scroll place both write the shared reading position. They differ
 * in the scroll token: choosing a heading raises it to make the page move, while a scroll report
 * leaves it alone.
 */
#include "Session/InternalLinks.hpp"

#include "Session/DocumentOpener.hpp"
#include "Session/EditingPreview.hpp"
#include "Session/FolderServices.hpp"
#include "Session/InAppLink.hpp"
#include "Session/ReadingPosition.hpp"

#include "Rendering/DocumentLoader.hpp"
#include "Rendering/HTMLRenderer.hpp"
#include "Rendering/PathHelpers.hpp"
#include "Services/ReadingPositionStore.hpp"
#include "Session/SourceEditing.hpp"
#include "Session/UsageRecorder.hpp"
#include "Session/WorkspaceSession.hpp"

#include <algorithm>
#include <cmath>
#include <system_error>

namespace tolm::session {

// The document's root and load generation are read here, before the worker starts, so the worker
// touches no session state and the answer can be matched to the document that was clicked in.
void InternalLinks::openInternalLink(std::string_view url)
{
    WorkspaceSession& s = session_;
    std::optional<InAppLink> link = InAppLink::parse(url);
    if (!link || !s.document.get()) return;
    // Resolving the folder's links and looking for the file ask the disk,
    // which a hung mount would keep waiting: a worker asks.
    follow_ = s.services().scheduler.runInBackground(
        [rel = std::move(link->rel), root = s.folderServices().renderRoot(s.document.get()->url)] {
            LinkTarget target{rendering::resolveRelativePath(rel, root)};
            std::error_code error;
            // An unresolved link skips the disk and keeps `exists` false; the error code overload
            // reports a failed look as absent instead of throwing.
            target.exists = target.resolved && std::filesystem::exists(*target.resolved, error);
            return target;
        },
        [this, followed = Followed{std::move(link->anchor), s.loadGeneration.get()}](const LinkTarget& target) {
            followLink(target, followed);
        });
}

void InternalLinks::followLink(const LinkTarget& target, const Followed& followed)
{
    WorkspaceSession& s = session_;
    // Another document came or is coming: the link belonged to the one before.
    if (followed.generation != s.loadGeneration.get() || !s.document.get()) return;
    // The checks run from the link itself to the disk: a link out of the folder is told as such, a
    // wrong file type comes before a missing file, and only a Markdown file that was found is
    // opened.
    if (!target.resolved) {
        s.alert.set(SessionAlert::make("Link stays in this folder", "That link points outside the folder you opened."));
        return;
    }
    const std::filesystem::path& resolved = *target.resolved;
    if (!rendering::hasMarkdownExtension(resolved)) {
        s.alert.set(SessionAlert::make("Unsupported link", "Only Markdown documents open in the reader."));
        return;
    }
    if (!target.exists) {
        s.alert.set(SessionAlert::make("Missing document", resolved.filename().string() +
                                                               " is not in this folder. The link may be out of date."));
        return;
    }
    s.documentOpener().openDocument(resolved, true, followed.anchor, false, "internal_link");
}

// The target is set before the token rises, since the page scrolls on the token. Raising it each
// time lets the same heading be chosen twice in a row and scroll again. A heading absent from the
// rendered outline still scrolls but is not counted as usage.
void InternalLinks::selectHeading(const std::string& id)
{
    WorkspaceSession& s = session_;
    s.readingPosition().pendingHeading.set(id);
    s.readingPosition().pendingFraction.set(std::nullopt);
    s.readingPosition().activeHeadingID.set(id);
    WorkspaceSession::bump(s.readingPosition().scrollToken);
    const std::optional<OpenDocument>& document = s.document.get();
    if (!document) return;
    const auto& headings = document->rendered.headings;
    const auto heading =
        std::find_if(headings.begin(), headings.end(), [&](const rendering::HeadingItem& h) { return h.id() == id; });
    if (heading != headings.end()) {
        s.services().usage.featureUsed("outline", "heading_selected", "reader",
                                       {{"heading_level", usage::UsageValue::number(heading->level)}});
    }
    if (s.sourceEditing().interaction.get() == DocumentInteraction::editing) revealHeadingInEditor(id);
}

// Needs an open document. The line is looked up in the draft when there is one, as its lines may
// have shifted from the saved source. Without a line, or with the editor gone, only the preview
// scrolls.
void InternalLinks::revealHeadingInEditor(const std::string& id)
{
    WorkspaceSession& s = session_;
    const OpenDocument& document = *s.document.get();
    const std::optional<int> line = rendering::headingSourceLine(document.draft.value_or(document.source), id);
    if (line) {
        if (const auto editor = s.sourceEditing().sourceEditor.lock()) editor->revealLine(*line);
    }
    if (s.editingPreview().showEditingPreview.get()) {
        s.editingPreview().previewHeading.set(id);
        WorkspaceSession::bump(s.editingPreview().previewScrollToken);
    }
}

void InternalLinks::recordScrollFraction(double fraction)
{
    WorkspaceSession& s = session_;
    // Clamping cannot be relied on to catch NaN, so non-finite reports are dropped first; a finite
    // 1.04 is stored as 1.0.
    if (!std::isfinite(fraction) || !s.document.get()) return;
    const double clamped = std::clamp(fraction, 0.0, 1.0);
    const std::filesystem::path url = s.document.get()->url;
    s.readingPosition().scrollFractions[url.string()] = clamped;
    // The reported place replaces an older heading target, which would otherwise win over the
    // fraction when the token next rises.
    s.readingPosition().pendingFraction.set(clamped);
    s.readingPosition().pendingHeading.set(std::nullopt);
    s.services().readingPositions.record(clamped, url);
}

} // namespace tolm::session
