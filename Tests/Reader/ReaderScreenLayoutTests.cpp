/*
 * Checks how the state of a session is turned into what the reader screen shows: one content, one
 * banner and separate flags for the loading capsule, the count footer and the find bar. Each test
 * sets observable values on the session and its parts, then computes a fresh layout and compares
 * it. The tests thereby fix which state wins when several apply at once.
 */
#include "Reader/ReaderParts.hpp"
#include "Reader/ReaderScreenLayout.hpp"
#include "Session/EditingPreview.hpp"
#include "Session/SourceEditing.hpp"

#include "Session/DocumentWatching.hpp"
#include "Session/FindAndReplace.hpp"
#include "Session/SessionFixture.hpp"

#include <gtest/gtest.h>

namespace tolm::reader {
namespace {

using Banner = ReaderScreenLayout::Banner;
using Content = ReaderScreenLayout::Content;
using session::DiskNotice;
using session::DocumentInteraction;
using session::OpenDocument;
using session::SessionPhase;
using session::UserFacingError;

// The generation is the same for each document made here, so only the source text differs between
// the cases.
OpenDocument documentWithSource(std::string source)
{
    OpenDocument document;
    document.url = "/notes/notes.md";
    document.displayName = "notes.md";
    document.source = std::move(source);
    document.generation = 1;
    return document;
}

class ReaderScreenLayoutTest : public session::SessionFixture {
protected:
    // Reads the session anew at each call, so a test can change one value and ask again without
    // rebuilding anything.
    ReaderScreenLayout layout() { return ReaderScreenLayout::of(ReaderParts::of(session())); }
};

// With no document the phase alone picks the content; with one, a failed phase no longer hides the
// page. White space counts as empty only while reading, so " " still opens in the editor. The diff
// needs both an external change and its flag, and during an external change the editor appears
// without a preview even when the preview is switched on.
TEST_F(ReaderScreenLayoutTest, ChoosesTheFirstContentThatApplies)
{
    const UserFacingError failure{"Could not open", "Gone.", std::nullopt};
    const struct {
        const char* name;
        std::optional<std::string> source;  // none: no document
        SessionPhase phase;
        DocumentInteraction interaction;
        bool showingChanges;
        bool preview;
        Content expected;
    } cases[] = {
        {"nothing open", std::nullopt, SessionPhase::empty(), DocumentInteraction::reading, false, false,
         Content::startScreen},
        {"ready without document", std::nullopt, SessionPhase::ready(), DocumentInteraction::reading, false, false,
         Content::startScreen},
        {"first load", std::nullopt, SessionPhase::loading(), DocumentInteraction::reading, false, false,
         Content::opening},
        {"failed open", std::nullopt, SessionPhase::failed(failure), DocumentInteraction::reading, false, false,
         Content::errorScreen},
        {"reading", "# Title", SessionPhase::ready(), DocumentInteraction::reading, false, false,
         Content::readingPage},
        {"searching reads", "# Title", SessionPhase::ready(), DocumentInteraction::searching, false, false,
         Content::readingPage},
        {"white space only", "\n\n\n\t", SessionPhase::ready(), DocumentInteraction::reading, false, false,
         Content::emptyDocument},
        {"one visible character", "\n.\n", SessionPhase::ready(), DocumentInteraction::reading, false, false,
         Content::readingPage},
        {"failed reload keeps the page", "text", SessionPhase::failed(failure), DocumentInteraction::reading, false,
         false, Content::readingPage},
        {"editing", "text", SessionPhase::ready(), DocumentInteraction::editing, false, false, Content::editor},
        {"editing with preview", "text", SessionPhase::ready(), DocumentInteraction::editing, false, true,
         Content::editorWithPreview},
        {"editing an empty text", " ", SessionPhase::ready(), DocumentInteraction::editing, false, false,
         Content::editor},
        {"external change, diff hidden", "text", SessionPhase::ready(), DocumentInteraction::externalChange, false,
         true, Content::editor},
        {"external change, diff shown", "text", SessionPhase::ready(), DocumentInteraction::externalChange, true,
         true, Content::diff},
        {"diff flag outside a change", "text", SessionPhase::ready(), DocumentInteraction::editing, true, false,
         Content::editor},
    };
    // The cases share one session, so all five values are set on each turn. A value left out would
    // carry over from the case before, such as the preview flag or the external change.
    for (const auto& c : cases) {
        auto& s = session();
        s.document.set(c.source ? std::optional(documentWithSource(*c.source)) : std::nullopt);
        s.phase.set(c.phase);
        s.sourceEditing().interaction.set(c.interaction);
        s.documentWatching().showingExternalChanges.set(c.showingChanges);
        s.editingPreview().showEditingPreview.set(c.preview);
        EXPECT_EQ(layout().content, c.expected) << c.name;
    }
}

// There is one banner slot, and the order of steps shows its priority: the failed phase stays set
// while the disk notice is added, so the switch from error to disk comes from the notice alone.
TEST_F(ReaderScreenLayoutTest, TheDiskNoticeWinsTheBannerSlotOverAFailedReload)
{
    const UserFacingError failure{"Could not reload", "Gone.", std::nullopt};
    auto& s = session();
    s.phase.set(SessionPhase::failed(failure));
    EXPECT_EQ(layout().banner, Banner::none) << "without a document the error has the whole area";

    s.document.set(documentWithSource("text"));
    EXPECT_EQ(layout().banner, Banner::error);

    s.documentWatching().diskNotice.set(DiskNotice::changed("notes.md"));
    EXPECT_EQ(layout().banner, Banner::disk);

    // Both causes are removed before the last check, since clearing only the notice would leave
    // the failed phase in place.
    s.documentWatching().diskNotice.set(std::nullopt);
    s.phase.set(SessionPhase::ready());
    EXPECT_EQ(layout().banner, Banner::none);
}

TEST_F(ReaderScreenLayoutTest, CapsuleOnlyOverAShownDocumentAndFooterOnlyUnderThePageOutsideFocusMode)
{
    auto& s = session();
    // The phase stays at loading for the rest of the test. Without a document the opening content
    // fills the screen and no capsule is needed; once a document is set, the same phase shows the
    // capsule over it.
    s.phase.set(SessionPhase::loading());
    EXPECT_FALSE(layout().loadingCapsule);

    s.document.set(documentWithSource("text"));
    EXPECT_TRUE(layout().loadingCapsule);
    EXPECT_TRUE(layout().countFooter);

    s.focusMode.set(true);
    EXPECT_FALSE(layout().countFooter);
    // Focus mode must be off again here, or the next check would pass because of it and not
    // because of the empty document.
    s.focusMode.set(false);

    s.document.set(documentWithSource("  "));
    EXPECT_FALSE(layout().countFooter) << "the empty-document note has no count";

    // The document is still the one with only white space, so the find bar follows its flag even
    // where no reading page is shown.
    s.findAndReplace().findBarVisible.set(true);
    EXPECT_TRUE(layout().findBar);
}

} // namespace
} // namespace tolm::reader
