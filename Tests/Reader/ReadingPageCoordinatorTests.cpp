/*
 * Drives the coordinator that decides how an article gets into the web view: by a full page load,
 * by a script that replaces the article in place, or through a page prepared in a new web process.
 * A fake host records loads, scripts, clipboard text and opened links, and the tests supply each
 * script's answer by hand, so they control the order in which late answers arrive. The usual path
 * is update, a load, the report that it finished and the page id query, after which the page is
 * ready. Generations and page ids keep answers for an older article from counting for a newer one.
 */
#include "Reader/ReadingPageCoordinator.hpp"

#include "Support/FakeReadingPageHost.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace tolm::reader {
namespace {

// Beginnings of the scripts the tests look up and answer. They can be short, since arguments that
// differ between calls come after them.
constexpr char kSetStyle[] = "window.tolmmarkdownSetStyle";
constexpr char kDispose[] = "window.tolmmarkdownDisposeViewer";
// Gives an empty text until the document is complete, so an unfinished page can never match an
// expected id.
constexpr char kPageIDQuery[] = "document.readyState === 'complete' ? window.tolmmarkdownPageID : ''";
constexpr char kReplaceArticle[] = "window.tolmmarkdownReplaceArticle";
constexpr char kCopyPage[] = "window.tolmmarkdownPlainText && window.tolmmarkdownPlainText(\"page\")";

// The body names its generation, which lets a test tell from a recorded load which request it came
// from. Nothing is pending in the request: no heading, fraction, search or copy.
ReadingPageRequest requestFor(std::int64_t generation, std::string theme = "light")
{
    ReadingPageRequest request;
    request.bodyHTML = "<p>generation " + std::to_string(generation) + "</p>";
    request.snapshot = {generation, std::move(theme), 17, 800, 1.6, "serif", false, "/notes"};
    return request;
}

class ReadingPageCoordinatorTest : public ::testing::Test {
protected:
    ReadingPageCoordinatorTest() { host.documentPath = "/notes/a.md"; }

    // Finishes the newest load as WebKit would: the page then carries its id.
    void finishLoad()
    {
        coordinator.loadFinished();
        ASSERT_TRUE(host.answer(kPageIDQuery, coordinator.pageID()));
    }
    // Takes the 36 characters of the UUID after the first quote of the assignment script. It gives
    // the id of an older load too, when coordinator.pageID() has already moved on.
    std::string pageIDOfLoad(std::size_t index) const
    {
        const std::string& script = host.loads.at(index).pageIDScript;
        return script.substr(script.find('"') + 1, 36);
    }

    // The order of these members matters: the surface is built from the host, and the coordinator
    // from both, so they must be declared in this order. They are destroyed in reverse, which
    // keeps the host alive longest.
    test::FakeReadingPageHost host;
    EdgeScroller surface{host};
    ReadingPageCoordinator coordinator{host, surface, requestFor(1)};
};

TEST_F(ReadingPageCoordinatorTest, TypographyIsAppliedByScriptOnceWithoutAReload)
{
    // The coordinator was built with an equal request, yet this first update still has to start
    // the load.
    coordinator.update(requestFor(1));
    ASSERT_EQ(host.loads.size(), 1U);
    EXPECT_EQ(host.loads[0].body, "<p>generation 1</p>");
    EXPECT_EQ(host.imageRoot, "/notes");
    finishLoad();
    ASSERT_EQ(coordinator.state(), ReadingPageCoordinator::PageState::ready);

    // Only the font size differs, with the generation and theme unchanged, so the style script is
    // enough. The second, equal update must send nothing more.
    auto bigger = requestFor(1);
    bigger.snapshot.fontSize = 19;
    coordinator.update(bigger);
    coordinator.update(bigger);
    EXPECT_EQ(host.scriptsStartingWith(kSetStyle),
              (std::vector<std::string>{
                  "window.tolmmarkdownSetStyle && window.tolmmarkdownSetStyle(19.0, 800.0, 1.6, false, \"serif\")"}));
    EXPECT_EQ(host.loads.size(), 1U);
}

TEST_F(ReadingPageCoordinatorTest, ANewerGenerationSupersedesAReplacementWaitingForTheOldPage)
{
    coordinator.update(requestFor(1));
    finishLoad();
    // A new theme needs a page of its own.
    coordinator.update(requestFor(2, "dark"));
    coordinator.update(requestFor(2, "dark")); // the same page is already on its way
    coordinator.update(requestFor(3, "dark"));
    // The single dispose call serves both generations. The article is chosen when that call is
    // answered and not when it is sent, so generation 2 is never loaded.
    EXPECT_EQ(host.scriptsStartingWith(kDispose).size(), 1U) << "one replacement for generation 2";
    ASSERT_TRUE(host.answer(kDispose, std::monostate{})); // generation 3's
    // The result is not checked, because with one dispose call there may be nothing left to
    // answer.
    host.answer(kDispose, std::monostate{});
    ASSERT_EQ(host.loads.size(), 2U);
    EXPECT_EQ(host.loads[1].body, "<p>generation 3</p>");
}

TEST_F(ReadingPageCoordinatorTest, ANewGenerationReplacesTheArticleOfTheLoadedPageInOneCall)
{
    coordinator.update(requestFor(1));
    finishLoad();
    const std::string firstPage = coordinator.pageID();
    // The math span makes this article need a library that the loaded page did not have, so its
    // name must travel with the replace call.
    auto second = requestFor(2);
    second.bodyHTML = "<p><span class=\"math inline\">x</span></p>";
    coordinator.update(second);
    coordinator.update(second);
    coordinator.update(requestFor(3));
    ASSERT_EQ(host.scriptsStartingWith(kReplaceArticle).size(), 2U) << "one call for each generation";
    EXPECT_NE(host.scriptsStartingWith(kReplaceArticle)[0].find("[\"katex.min.js\"]"), std::string::npos)
        << "the libraries the article needs";
    EXPECT_TRUE(host.scriptsStartingWith(kDispose).empty());
    EXPECT_EQ(host.loads.size(), 1U);
    // The page id changes as soon as the replacement is requested, before any answer, so messages
    // sent for the old article no longer match.
    EXPECT_EQ(coordinator.state(), ReadingPageCoordinator::PageState::loading);
    EXPECT_NE(coordinator.pageID(), firstPage);

    // Generation 2's answer comes first and is not taken for generation 3's.
    ASSERT_TRUE(host.answer(host.scriptsStartingWith(kReplaceArticle)[0], true));
    EXPECT_EQ(coordinator.state(), ReadingPageCoordinator::PageState::loading);
    ASSERT_TRUE(host.answer(kReplaceArticle, true));
    EXPECT_EQ(coordinator.state(), ReadingPageCoordinator::PageState::ready);
    // One find belongs to the first load and one to generation 3. The late answer for generation 2
    // starts none.
    EXPECT_EQ(host.scriptsStartingWith("window.tolmmarkdownFind").size(), 2U) << "find runs for every article";
}

// An answer other than true leads to the slower path: the old viewer is disposed of first, and
// only its answer starts the load. The article is taken from the same request, so no further
// update is needed.
TEST_F(ReadingPageCoordinatorTest, APageThatCannotTakeTheArticleIsReplacedByAPageOfItsOwn)
{
    coordinator.update(requestFor(1));
    finishLoad();
    coordinator.update(requestFor(2));
    // A page without the function, or a call that failed, answers no true.
    ASSERT_TRUE(host.answer(kReplaceArticle, false));
    ASSERT_TRUE(host.answer(kDispose, std::monostate{}));
    ASSERT_EQ(host.loads.size(), 2U);
    EXPECT_EQ(host.loads[1].body, "<p>generation 2</p>");
    finishLoad();
    EXPECT_EQ(coordinator.state(), ReadingPageCoordinator::PageState::ready);
}

// The generation stays the same, so the theme alone is enough to rule out both the style script
// and a replacement in place.
TEST_F(ReadingPageCoordinatorTest, AThemeSwitchReloads)
{
    coordinator.update(requestFor(1));
    finishLoad();
    coordinator.update(requestFor(1, "dark"));
    ASSERT_TRUE(host.answer(kDispose, std::monostate{}));
    EXPECT_EQ(host.loads.size(), 2U);
}

// The web process keeps what each page allocated: after ten articles in one
// process, the next document is loaded into a new one, started as soon as the
// tenth is shown. Pages count as articles; a theme switch of the same
// document keeps the process.
TEST_F(ReadingPageCoordinatorTest, TheDocumentAfterTenArticlesGoesIntoANewWebProcess)
{
    // Shows each generation in place. An answer is asserted every time, so the helper fails at the
    // first generation that gets no replace call, which is how an unexpected renewal would show
    // up.
    const auto showArticles = [&](std::int64_t from, std::int64_t to, const std::string& theme) {
        for (std::int64_t generation = from; generation <= to; ++generation) {
            coordinator.update(requestFor(generation, theme));
            ASSERT_TRUE(host.answer(kReplaceArticle, true)) << generation;
        }
    };
    // The first load is article 1 and generations 2 to 9 bring the count to nine, so nothing is
    // prepared yet. Generation 10 makes it ten and starts the new process, while the load count is
    // still 1.
    coordinator.update(requestFor(1));
    finishLoad();
    showArticles(2, 9, "light");
    EXPECT_TRUE(host.preparedBeforeLoads.empty());
    showArticles(10, 10, "light");
    EXPECT_EQ(host.preparedBeforeLoads, (std::vector<std::size_t>{1}));
    EXPECT_EQ(host.loads.size(), 1U);
    EXPECT_TRUE(host.renewedBeforeLoads.empty());

    // The theme is unchanged, so this article would normally go in place. The full count sends it
    // through dispose and a load instead, and the renewal is recorded before that second load.
    coordinator.update(requestFor(11));
    ASSERT_TRUE(host.answer(kDispose, std::monostate{}));
    ASSERT_EQ(host.loads.size(), 2U);
    EXPECT_EQ(host.loads[1].body, "<p>generation 11</p>");
    EXPECT_EQ(host.renewedBeforeLoads, (std::vector<std::size_t>{1}));
    finishLoad();

    // The dark page is a load of its own and counts as an article, but the process stays. Two
    // loads and generations 12 to 19 make ten, so generation 20 is the one that renews, after
    // three loads.
    coordinator.update(requestFor(11, "dark"));
    ASSERT_TRUE(host.answer(kDispose, std::monostate{}));
    finishLoad();
    showArticles(12, 19, "dark");
    EXPECT_EQ(host.renewedBeforeLoads.size(), 1U) << "ten articles in the second process so far";
    coordinator.update(requestFor(20, "dark"));
    ASSERT_TRUE(host.answer(kDispose, std::monostate{}));
    EXPECT_EQ(host.renewedBeforeLoads, (std::vector<std::size_t>{1, 3}));

    // A process that died is new too: its count starts again.
    finishLoad();
    // Generation 20 and these five make six articles. After the process dies, the reloaded
    // generation 25 counts as the first, and 26 to 34 bring it to exactly ten. Without the fresh
    // count a renewal would have come at generation 30.
    showArticles(21, 25, "dark");
    coordinator.webProcessTerminated();
    finishLoad();
    showArticles(26, 34, "dark");
    EXPECT_EQ(host.renewedBeforeLoads.size(), 2U);
}

// Once the process started ahead has its waiting page, the document after the
// tenth goes into that page in place, with no load; one of another theme is
// not taken.
TEST_F(ReadingPageCoordinatorTest, TheDocumentAfterTenArticlesGoesIntoThePageStartedAhead)
{
    const auto showArticles = [&](std::int64_t from, std::int64_t to) {
        for (std::int64_t generation = from; generation <= to; ++generation) {
            coordinator.update(requestFor(generation));
            ASSERT_TRUE(host.answer(kReplaceArticle, true)) << generation;
        }
    };
    coordinator.update(requestFor(1));
    finishLoad();
    showArticles(2, 10);
    // The waiting page is dark and the next request is light, so it must be left alone and the
    // article loaded the ordinary way.
    host.preparedPage = requestFor(10, "dark").snapshot;
    coordinator.update(requestFor(11));
    ASSERT_TRUE(host.answer(kDispose, std::monostate{}));
    ASSERT_EQ(host.loads.size(), 2U) << "a page of another theme is no place for it";
    EXPECT_EQ(host.preparedPagesTaken, 0);
    finishLoad();

    // Generation 11 was the first article of this process, so these nine bring it to ten again.
    showArticles(12, 20);
    // The waiting page was made for generation 20 and takes generation 21, so its generation need
    // not match, only its look. No dispose answer is given here, because the article goes in by
    // the replace call.
    host.preparedPage = requestFor(20).snapshot;
    coordinator.update(requestFor(21));
    ASSERT_TRUE(host.answer(kReplaceArticle, true));
    EXPECT_EQ(host.preparedPagesTaken, 1);
    EXPECT_EQ(host.loads.size(), 2U);
    EXPECT_EQ(coordinator.state(), ReadingPageCoordinator::PageState::ready);
    // Its count starts again with that article.
    showArticles(22, 30);
    EXPECT_EQ(host.renewedBeforeLoads.size(), 1U);
    coordinator.update(requestFor(31));
    ASSERT_TRUE(host.answer(kDispose, std::monostate{}));
    EXPECT_EQ(host.renewedBeforeLoads.size(), 2U);
}

TEST_F(ReadingPageCoordinatorTest, AfterALoadThePageScrollsToThePendingHeadingElseRestoresTheFraction)
{
    // After a full load the scroll is a script of its own, sent once the page is ready, and the
    // true asks for the variant with a second argument.
    auto request = requestFor(1);
    request.pendingHeading = "usage";
    coordinator.update(request);
    finishLoad();
    EXPECT_EQ(host.scriptsStartingWith("window.tolmmarkdownScrollTo").back(),
              "window.tolmmarkdownScrollTo && window.tolmmarkdownScrollTo(\"usage\", true)");

    // An article put in place is scrolled by the same call.
    request = requestFor(2);
    request.pendingFraction = 0.4;
    coordinator.update(request);
    const std::string replace = host.scriptsStartingWith(kReplaceArticle).back();
    // Here the scroll is part of the replace call, so the page changes and scrolls in one script
    // and is not seen at the wrong position in between. That is also why no script starting with
    // the restore function is found below.
    EXPECT_TRUE(replace.ends_with(
        "&& (window.tolmmarkdownRestoreScroll && window.tolmmarkdownRestoreScroll(0.4), true) : false"));
    ASSERT_TRUE(host.answer(kReplaceArticle, true));
    EXPECT_TRUE(host.scriptsStartingWith("window.tolmmarkdownRestoreScroll").empty());
    EXPECT_EQ(host.scriptsStartingWith("window.tolmmarkdownFind").size(), 2U) << "find runs after every load";
}

TEST_F(ReadingPageCoordinatorTest, ACopyRequestedWhileLoadingIsServedOnceWhenReady)
{
    coordinator.update(requestFor(1));
    auto copy = requestFor(1);
    // A copy is requested by a token that differs from the last one. Sent while the page loads, it
    // has to be kept until the page is ready; the same token sent again afterwards must not copy
    // twice.
    copy.copyPageToken = 1;
    coordinator.update(copy);
    EXPECT_TRUE(host.scriptsStartingWith(kCopyPage).empty());
    finishLoad();
    coordinator.update(copy);
    ASSERT_EQ(host.scriptsStartingWith(kCopyPage).size(), 1U);
    ASSERT_TRUE(host.answer(kCopyPage, std::string("All the text")));
    // The posted work has to run before the clipboard is compared.
    host.runPosted();
    EXPECT_EQ(host.clipboard, (std::vector<std::string>{"All the text"}));
}

// Two equal updates during the load leave a single find, which runs when the page becomes ready
// with the query and token already set. The page answers with a floating-point number, and the
// handler gets it as the whole count 3.
TEST_F(ReadingPageCoordinatorTest, AFindRequestedWhileLoadingIsAnsweredOnlyByTheReadyPage)
{
    std::vector<std::int64_t> counts;
    auto find = requestFor(1);
    find.findQuery = "cat";
    find.findToken = 4;
    find.onFindCount = [&](std::int64_t count, std::int64_t, const std::string&) { counts.push_back(count); };
    coordinator.update(find);
    coordinator.update(find);
    EXPECT_TRUE(host.scriptsStartingWith("window.tolmmarkdownFind").empty()) << "no page to ask yet";
    finishLoad();
    ASSERT_EQ(host.scriptsStartingWith("window.tolmmarkdownFind").size(), 1U);
    ASSERT_TRUE(host.answer("window.tolmmarkdownFind", 3.0));
    host.runPosted();
    EXPECT_EQ(counts, (std::vector<std::int64_t>{3}));
}

TEST_F(ReadingPageCoordinatorTest, AQueryTypedWhileAFindRunsWaitsAndOnlyTheLatestRuns)
{
    constexpr char kFind[] = "window.tolmmarkdownFind";
    std::vector<std::int64_t> answeredTokens;
    auto request = requestFor(1);
    request.onFindCount = [&](std::int64_t, std::int64_t token, const std::string&) {
        answeredTokens.push_back(token);
    };
    coordinator.update(request);
    finishLoad();
    // Without this answer the page's own find would still be running, and the first letter would
    // have to wait as well.
    ASSERT_TRUE(host.answer(kFind, 0.0)); // the page's own find once loaded
    // The tokens become 1, 2 and 3. The find for "c" starts at once, "ca" waits, and "cat" takes
    // its place, so token 2 is never run or reported. The handler therefore sees 0 from the load,
    // then 1 and 3.
    for (const char* typed : {"c", "ca", "cat"}) {
        request.findQuery = typed;
        request.findToken += 1;
        coordinator.update(request);
    }
    ASSERT_EQ(host.scriptsStartingWith(kFind).size(), 2U) << "the first letter's find runs, the others wait";
    ASSERT_TRUE(host.answer(kFind, 9.0));
    const auto finds = host.scriptsStartingWith(kFind);
    ASSERT_EQ(finds.size(), 3U);
    EXPECT_NE(finds.back().find("\"cat\""), std::string::npos) << finds.back();
    ASSERT_TRUE(host.answer(kFind, 2.0));
    EXPECT_EQ(host.scriptsStartingWith(kFind).size(), 3U) << "nothing left waiting";
    host.runPosted();
    EXPECT_EQ(answeredTokens, (std::vector<std::int64_t>{0, 1, 3}));
}

// Generation 1 is replaced before it finished, so its late reports arrive while generation 2
// loads. The id query tells the two apart: an answer with the first page's id leaves the state at
// loading, and a cancelled load is not treated as a failure. Only the page that became ready gets
// a find.
TEST_F(ReadingPageCoordinatorTest, AnOldLoadReportingFinishedIsNotCountedForTheNewPage)
{
    coordinator.update(requestFor(1));
    const std::string firstPage = pageIDOfLoad(0);
    coordinator.update(requestFor(2));
    ASSERT_TRUE(host.answer(kDispose, std::monostate{}));
    ASSERT_EQ(host.loads.size(), 2U);
    // WebKit still reports the replaced load finished, in the old document.
    coordinator.loadFinished();
    ASSERT_TRUE(host.answer(kPageIDQuery, firstPage));
    EXPECT_EQ(coordinator.state(), ReadingPageCoordinator::PageState::loading);
    coordinator.loadFailed(true); // the replaced load, cancelled
    EXPECT_EQ(coordinator.state(), ReadingPageCoordinator::PageState::loading);
    finishLoad();
    EXPECT_EQ(coordinator.state(), ReadingPageCoordinator::PageState::ready);
    EXPECT_EQ(host.scriptsStartingWith("window.tolmmarkdownFind").size(), 1U);
}

// A load that failed without being cancelled clears the page id, so no message can match. An equal
// update must not load again, or each update would repeat the failure.
TEST_F(ReadingPageCoordinatorTest, AFailedLoadIsNotRetriedForTheSameGeneration)
{
    coordinator.update(requestFor(1));
    coordinator.loadFailed(false);
    EXPECT_EQ(coordinator.state(), ReadingPageCoordinator::PageState::failed);
    EXPECT_TRUE(coordinator.pageID().empty());
    coordinator.update(requestFor(1));
    EXPECT_EQ(host.loads.size(), 1U);
}

TEST_F(ReadingPageCoordinatorTest, ADeadWebProcessReloadsThePageOnce)
{
    coordinator.update(requestFor(1));
    finishLoad();
    coordinator.webProcessTerminated();
    // The reload starts at once, without a dispose call to answer, since the process that would
    // run it is gone. It shows the same body under a new page id.
    ASSERT_EQ(host.loads.size(), 2U);
    EXPECT_EQ(host.loads[1].body, host.loads[0].body);
    EXPECT_NE(pageIDOfLoad(1), pageIDOfLoad(0));
    finishLoad();
    coordinator.webProcessTerminated();
    EXPECT_EQ(host.loads.size(), 2U) << "a page that keeps killing its process stays empty";
    EXPECT_TRUE(coordinator.pageID().empty());

    // An article put in place is what a new process shows.
    coordinator.update(requestFor(2));
    finishLoad();
    coordinator.update(requestFor(3));
    ASSERT_TRUE(host.answer(kReplaceArticle, true));
    // The last page load held generation 2, so the reload has to use the body that was put in
    // place after it.
    coordinator.webProcessTerminated();
    ASSERT_EQ(host.loads.size(), 4U);
    EXPECT_EQ(host.loads[3].body, "<p>generation 3</p>");
}

TEST_F(ReadingPageCoordinatorTest, MessagesReachTheNewestHandlersOnlyFromTheCurrentPage)
{
    std::vector<double> fractions;
    auto request = requestFor(1);
    request.onScroll = [&](double fraction) { fractions.push_back(fraction); };
    coordinator.update(request);
    finishLoad();
    // Three messages are sent and one counts: 0.25 has the current page id, 0.5 comes from another
    // page, and 0.75 has the right id but the session's document path has changed.
    const auto scroll = [&](const std::string& pageID, double fraction) {
        coordinator.receiveMessage({{"pageID", pageID}, {"type", "scroll"}, {"fraction", fraction}});
    };
    scroll(coordinator.pageID(), 0.25);
    scroll("another", 0.5);
    host.documentPath = "/notes/b.md"; // the session moved on before the page was replaced
    scroll(coordinator.pageID(), 0.75);
    EXPECT_EQ(fractions, (std::vector<double>{0.25}));

    // With the path set back, the page's messages are accepted again, which shows that the refusal
    // above was due to the path.
    host.documentPath = "/notes/a.md";
    coordinator.receiveMessage({{"pageID", coordinator.pageID()}, {"type", "copy-code"}, {"text", "make"}});
    EXPECT_EQ(host.clipboard, (std::vector<std::string>{"make"}));
    EXPECT_EQ(host.codeCopiedEvents, 1);
}

TEST_F(ReadingPageCoordinatorTest, LinksGoToTheSessionOrTheBrowserAndOnlyTheOwnLoadIsAllowed)
{
    std::vector<std::string> opened;
    auto request = requestFor(1);
    request.onNavigate = [&](const std::string& uri) { opened.push_back(uri); };
    coordinator.update(request);
    const std::string page = "tolmmarkdown-asset://document/";
    // The third argument decides between these two calls: the coordinator's own load is allowed
    // while it is empty and refused once the page's address stands there.
    EXPECT_EQ(coordinator.decideNavigation(page, NavigationKind::ownLoad, ""), NavigationDecision::allow);
    EXPECT_EQ(coordinator.decideNavigation(page, NavigationKind::ownLoad, page), NavigationDecision::refuse)
        << "a second load the coordinator did not start";
    // An app link goes to the request's onNavigate handler and a web link to the host's browser.
    // Neither may replace the reader page, and the two lists below show that each link was handed
    // over exactly once.
    EXPECT_EQ(coordinator.decideNavigation("tolmmarkdown://open?rel=b.md", NavigationKind::linkOrOther, page),
              NavigationDecision::openInApp);
    EXPECT_EQ(coordinator.decideNavigation("https://example.com/", NavigationKind::linkOrOther, page),
              NavigationDecision::openInBrowser);
    EXPECT_EQ(opened, (std::vector<std::string>{"tolmmarkdown://open?rel=b.md"}));
    EXPECT_EQ(host.browserOpened, (std::vector<std::string>{"https://example.com/"}));
}

TEST_F(ReadingPageCoordinatorTest, FindCountsFromThePageAreWholeAndFinite)
{
    std::vector<std::int64_t> counts;
    auto request = requestFor(1);
    request.onFindCount = [&](std::int64_t count, std::int64_t, const std::string&) { counts.push_back(count); };
    coordinator.update(request);
    finishLoad();
    // NaN, a negative number, a text and 1e300 all give 0. The last does not fit into 64 bits, and
    // converting it to an integer directly would be undefined.
    for (const ScriptResult& result : {ScriptResult{3.0}, ScriptResult{NAN}, ScriptResult{-2.0},
                                       ScriptResult{std::string("7")}, ScriptResult{1e300}}) {
        // The find from the load is still running on the first turn, so 3.0 answers that one, and
        // each later result answers the find left waiting by the turn before. Five results still
        // give five counts in this order.
        request.findToken += 1;
        coordinator.update(request);
        ASSERT_TRUE(host.answer("window.tolmmarkdownFind", result));
    }
    host.runPosted();
    EXPECT_EQ(counts, (std::vector<std::int64_t>{3, 0, 0, 0, 0}));
}

} // namespace
} // namespace tolm::reader
