#include "Session/EditingPreview.hpp"
#include "Session/InternalLinks.hpp"
#include "Session/ReadingPosition.hpp"
#include "Session/SourceEditing.hpp"
#include "SessionFixture.hpp"

#include "Session/InAppLink.hpp"
#include "Support/AsNobody.hpp"
#include "Support/FakeSourceEditorBridge.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace tolm::session {
namespace {

TEST(InAppLink, ParsesTheFirstRelAndAnchor)
{
    struct Case {
        std::string url;
        std::optional<InAppLink> expected;
    };
    // Scheme and host are compared with their letter case and as whole words, so OPEN,
    // TOLMMARKDOWN and opener are refused, while a slash after open is accepted. For a repeated
    // key the first one decides, even without a value: `anchor&anchor=x` gives no anchor. The
    // fragment #top does not become the anchor either.
    const std::vector<Case> cases = {
        {"tolmmarkdown://open?rel=guide/setup.md&anchor=install", InAppLink{"guide/setup.md", "install"}},
        {"tolmmarkdown://open?rel=a%20b.md", InAppLink{"a b.md", std::nullopt}},
        {"tolmmarkdown://open?anchor=x&rel=a.md&rel=b.md&anchor=y", InAppLink{"a.md", "x"}},
        {"tolmmarkdown://open?rel&rel=b.md", std::nullopt},              // the first "rel" has no value
        {"tolmmarkdown://open?anchor&anchor=x&rel=a.md", InAppLink{"a.md", std::nullopt}},
        {"tolmmarkdown://open?rel=", InAppLink{"", std::nullopt}},       // empty, not absent: refused later
        {"tolmmarkdown://open/?rel=a.md#top", InAppLink{"a.md", std::nullopt}},
        {"tolmmarkdown://OPEN?rel=a.md", std::nullopt},
        {"TOLMMARKDOWN://open?rel=a.md", std::nullopt},
        {"tolmmarkdown://opener?rel=a.md", std::nullopt},
        {"https://open?rel=a.md", std::nullopt},
        {"tolmmarkdown://open?rel=a%2.md", std::nullopt},                // malformed escape
        {"tolmmarkdown://open", std::nullopt},
        {"tolmmarkdown://open#top?rel=a.md", std::nullopt},               // a query inside the fragment
    };
    for (const Case& c : cases) EXPECT_EQ(InAppLink::parse(c.url), c.expected) << c.url;
}

// outside.md lies beside `w`, not in it, so a link that climbs out of the folder points at a file
// that exists, and its refusal cannot come from a missing file.
class InternalLinks : public SessionFixture {
protected:
    void SetUp() override
    {
        SessionFixture::SetUp();
        write("w/guide/setup.md", "# Install\n");
        write("w/Guide.MD", "# Guide\n");
        write("w/picture.png", "");
        write("outside.md", "# Outside\n");
        current = write("w/notes/today.md", "# Today\n\nText\n\n## Later\n");
        openAndFinish(current);
        usage.events.clear();
    }

    std::filesystem::path current;
};

// Links are resolved from the open folder `w`, although the page lies in w/notes: `guide/setup.md`
// means w/guide/setup.md, not w/notes/guide/setup.md.
TEST_F(InternalLinks, ResolvesAgainstTheDocumentsRoot)
{
    struct Case {
        std::string url;
        std::string opened;      // relative to the temporary folder, "" for none
        std::string alertTitle;  // "" for none
    };
    // A URL that does not parse, such as one without a rel, passes silently, while one that parses
    // but cannot be opened raises an alert. That is why `rel=` ends in an alert and `anchor=x`
    // alone does not.
    const std::vector<Case> withFolder = {
        {"tolmmarkdown://open?rel=guide/setup.md&anchor=install", "w/guide/setup.md", ""},
        {"tolmmarkdown://open?rel=Guide.MD", "w/Guide.MD", ""},
        {"tolmmarkdown://open?rel=../outside.md", "", "Link stays in this folder"},
        {"tolmmarkdown://open?rel=", "", "Link stays in this folder"},
        {"tolmmarkdown://open?rel=/etc/passwd.md", "", "Link stays in this folder"},
        {"tolmmarkdown://open?rel=picture.png", "", "Unsupported link"},
        {"tolmmarkdown://open?rel=missing.md", "", "Missing document"},
        {"tolmmarkdown://OPEN?rel=guide/setup.md", "", ""},
        {"tolmmarkdown://open?anchor=x", "", ""},
    };
    folders->roots = {files.path() / "w"};
    for (const Case& c : withFolder) {
        SCOPED_TRACE(c.url);
        session().alert.set(std::nullopt);
        const auto generation = session().loadGeneration.get();
        session().internalLinks().openInternalLink(c.url);
        scheduler.runAllBackgroundJobs();
        EXPECT_EQ(session().alert.get() ? session().alert.get()->title : "", c.alertTitle);
        if (c.opened.empty()) {
            // A refused link must not start a load. The generation shows this even where the
            // document would look the same afterwards.
            EXPECT_EQ(session().loadGeneration.get(), generation);
            continue;
        }
        EXPECT_EQ(session().document.get()->url, files.path() / c.opened);
        openAndFinish(current);
    }
    session().internalLinks().openInternalLink("tolmmarkdown://open?rel=missing.md");
    scheduler.runAllBackgroundJobs();
    EXPECT_EQ(session().alert.get()->message, "missing.md is not in this folder. The link may be out of date.");
}

// The root is now w/notes. `../guide/setup.md` exists but leaves that folder and is refused;
// next.md lies beside the page and opens, with its anchor waiting in pendingHeading.
TEST_F(InternalLinks, WithoutAFolderTheDocumentsOwnFolderIsTheRoot)
{
    session().internalLinks().openInternalLink("tolmmarkdown://open?rel=../guide/setup.md&anchor=install");
    scheduler.runAllBackgroundJobs();
    EXPECT_EQ(session().alert.get()->title, "Link stays in this folder");
    write("w/notes/next.md", "# Next\n");
    session().internalLinks().openInternalLink("tolmmarkdown://open?rel=next.md&anchor=next");
    scheduler.runAllBackgroundJobs();
    EXPECT_EQ(session().document.get()->url, files.path() / "w/notes/next.md");
    EXPECT_EQ(session().readingPosition().pendingHeading.get(), "next");
    EXPECT_EQ(session().usageSources.documentSource, "internal_link");
}

// The link is resolved and looked for on a worker: with the way to the
// folder barred while the click is handled, as a hung mount would bar it, the
// click still goes through once the worker can look.
TEST_F(InternalLinks, AClickWaitsForNoDisk)
{
    listFoldersForReal();
    session().folderServices().openFolder(files.path() / "w", "dialog");
    scheduler.runAllBackgroundJobs();
    openAndFinish(current);
    // The click is handled inside the call and the jobs run after it, when the path is open again.
    // A lookup made during the click would fail here and setup.md would not open. The call returns
    // false when the test cannot give up its rights.
    if (!test::AsNobody::whileBarred(files.path(), [&] {
        session().internalLinks().openInternalLink("tolmmarkdown://open?rel=guide/setup.md");
    })) {
        GTEST_SKIP() << "cannot drop privileges";
    }
    scheduler.runAllBackgroundJobs();
    EXPECT_EQ(session().alert.get() ? session().alert.get()->title : "", "");
    EXPECT_EQ(session().document.get()->url, files.path() / "w/guide/setup.md");
}

// Only the newest click counts, and only while its document is still the one
// coming: an answer for a page already left opens nothing.
TEST_F(InternalLinks, AnAnswerForAPageLeftIsDropped)
{
    folders->roots = {files.path() / "w"};
    auto& links = session().internalLinks();
    links.openInternalLink("tolmmarkdown://open?rel=missing.md");
    // Clicked before the first one's job has run. If the answer for missing.md still counted, its
    // Missing document alert would be left at the end.
    links.openInternalLink("tolmmarkdown://open?rel=guide/setup.md");
    scheduler.runAllBackgroundJobs();
    EXPECT_EQ(session().alert.get(), std::nullopt);
    EXPECT_EQ(session().document.get()->url, files.path() / "w/guide/setup.md");

    links.openInternalLink("tolmmarkdown://open?rel=Guide.MD");
    // Opening today.md by another route replaces the page the Guide.MD click came from, so that
    // click's answer no longer applies.
    session().documentOpener().openDocument(current, true);
    scheduler.runAllBackgroundJobs();
    EXPECT_EQ(session().document.get()->url, current);
}

TEST_F(InternalLinks, SelectingAHeadingScrollsThePageAndWhileEditingTheSource)
{
    auto& s = session();
    const auto tokens = s.readingPosition().scrollToken.get();
    s.internalLinks().selectHeading("later");
    s.internalLinks().selectHeading("later");
    s.internalLinks().selectHeading("unknown");
    // The token goes up once per selection, also for the same heading again and for an unknown
    // one, so choosing a heading twice scrolls twice. Usage is recorded for the two known
    // selections alone, with the level of `## Later`, 2.
    EXPECT_EQ(s.readingPosition().scrollToken.get(), tokens + 3);
    EXPECT_EQ(s.readingPosition().activeHeadingID.get(), "unknown");
    EXPECT_EQ(usage.events, std::vector<std::string>(2, "featureUsed outline heading_selected reader heading_level=2"));

    auto editor = std::make_shared<test::FakeSourceEditorBridge>();
    s.sourceEditing().sourceEditor = editor;
    OpenDocument editing = *s.document.get();
    editing.draft = "Intro\n\n# Today\n\n## Later\n";
    s.document.set(editing);
    s.sourceEditing().interaction.set(DocumentInteraction::editing);
    s.editingPreview().showEditingPreview.set(true);
    s.internalLinks().selectHeading("later");
    EXPECT_EQ(editor->revealedLines, std::vector{4});  // the line in the draft, not in the saved text
    EXPECT_EQ(s.editingPreview().previewHeading.get(), "later");
    EXPECT_EQ(s.editingPreview().previewScrollToken.get(), 1);
    // An unknown heading has no source line to reveal, so the editor's list stays at one entry,
    // but the preview is still asked to scroll.
    s.internalLinks().selectHeading("unknown");
    EXPECT_EQ(editor->revealedLines.size(), 1u);
    EXPECT_EQ(s.editingPreview().previewScrollToken.get(), 2);
}

TEST_F(InternalLinks, ScrollFractionsAreClampedAndKept)
{
    struct Case {
        double reported;
        std::optional<double> kept;
    };
    // Finite values are clamped to 0..1, so 1.7 is kept as 1.0 and -0.2 as 0.0. NaN and infinity
    // are dropped, not clamped: infinity does not become 1.0.
    const std::vector<Case> cases = {{0.3, 0.3}, {1.7, 1.0}, {-0.2, 0.0}, {std::nan(""), std::nullopt},
                                     {INFINITY, std::nullopt}};
    for (const Case& c : cases) {
        session().readingPosition().scrollFractions.clear();
        // A heading is left waiting so that the test can see a kept fraction take its place.
        session().readingPosition().pendingHeading.set("x");
        session().internalLinks().recordScrollFraction(c.reported);
        const auto kept = session().readingPosition().scrollFractions.find(current.string());
        EXPECT_EQ(kept != session().readingPosition().scrollFractions.end() ? std::optional(kept->second)
                                                                            : std::nullopt,
                  c.kept)
            << c.reported;
        if (c.kept) {
            EXPECT_EQ(positions->fraction(current), c.kept);
            EXPECT_EQ(session().readingPosition().pendingFraction.get(), c.kept);
            EXPECT_EQ(session().readingPosition().pendingHeading.get(), std::nullopt);
        }
    }
}

} // namespace
} // namespace tolm::session
