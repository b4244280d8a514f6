/*
 * Feeds file URLs and app links to the delegate and checks what reaches the focused session. App
 * links are parsed, their paths are resolved by a background job, and they open a document only if
 * the result lies in a folder the session may access. File URLs skip that check and go to the
 * session as one batch, or wait in a queue when no started session can take them. The fake session
 * records both kinds of opening separately, and jobs run only when a test runs the scheduler.
 */
#include "Services/AppURL.hpp"

#include "Support/AsNobody.hpp"
#include "Support/TemporaryFolder.hpp"
#include "Support/FakeFocusedSession.hpp"
#include "Support/ServicesFixture.hpp"

#include <glib.h>

#include <string>

namespace tolm::services {
namespace {

using services::parseAppURL;
using test::FakeFocusedSession;

class IntakeTests : public test::ServicesFixture {
protected:
    void SetUp() override
    {
        ServicesFixture::SetUp();
        listed = folder.makeFolder("w");
        folder.makeFolder("w/sub");
        folder.write("elsewhere/y.md", "# Y\n");
        // Both links sit inside the listed folder, but one leads to a file outside it and the
        // other to nothing; neither may be opened.
        std::filesystem::create_symlink(root / "elsewhere" / "y.md", listed / "link.md");
        std::filesystem::create_symlink(root / "elsewhere" / "missing.md", listed / "dangling.md");
        // The flag beside the folder says whether access to it is active.
        session->folders = {{listed, true}};
        services = makeServices();
        services->setFocusedSession(session);
        services->attach(delegate);
    }

    std::string url(const std::string& query) const { return "tolmmarkdown://open?" + query; }
    // What the delegate hands over, with the paths of app URLs read by the worker.
    void receive(const std::vector<std::string>& links)
    {
        delegate.receive(links);
        // Without running the jobs, an app link would still be pending, and a check that nothing
        // opened would prove nothing.
        servicesScheduler.runAllBackgroundJobs();
    }

    test::TemporaryFolder folder;
    const std::filesystem::path root = folder.path();
    std::filesystem::path listed;
    std::shared_ptr<FakeFocusedSession> session = std::make_shared<FakeFocusedSession>();
    std::unique_ptr<AppServices> services;
    AppDelegate delegate;
};

TEST_F(IntakeTests, AppURLsNamingAMarkdownFileOfAnAccessibleFolderOpenIt)
{
    const std::string w = listed.string();
    // With no reserved characters allowed, the slashes are escaped too, as %2F, so this link tests
    // decoding of the entire path.
    char* encoded = g_uri_escape_string((w + "/x.md").c_str(), nullptr, FALSE);
    const std::vector<std::string> accepted{
        "tolmmarkdown://open?path=" + w + "/x.md",
        "TolmMarkdown://OPEN?path=" + w + "/x.md",
        std::string("tolmmarkdown://open?path=") + encoded,
        "tolmmarkdown://open?path=" + w + "/sub/../x.MD",
        "tolmmarkdown://open?other=1&path=" + w + "/x.md",
    };
    g_free(encoded);
    for (const auto& link : accepted) {
        session->documentOpens.clear();
        receive({link});
        ASSERT_EQ(session->documentOpens.size(), 1u) << link;
        // Only the parent is compared, because the spelling of the file name differs between the
        // links.
        EXPECT_EQ(session->documentOpens[0].first.parent_path(), listed) << link;
        EXPECT_EQ(session->documentOpens[0].second, "url_scheme");
    }
}

TEST_F(IntakeTests, EveryOtherAppURLLeavesNoTrace)
{
    const std::string w = listed.string();
    // Scheme and host ignore case, but the query key does not. A repeated path or an added rel is
    // refused, although an unrelated key is accepted above. The remaining entries cover missing,
    // relative and doubly slashed paths, control characters after decoding, other extensions,
    // links leading outside, bad escapes, and a wrong scheme, host or shape.
    const std::vector<std::string> refused{
        url("path=" + w + "/x.md&path=" + w + "/y.md"),
        url("Path=" + w + "/x.md"),
        url("path=" + w + "/x.md&rel=x.md"),
        url("path"),
        url("path="),
        url("path=~/x.md"),
        url("path=/" + w + "/x.md"),
        url("path=w/x.md"),
        url("path=" + w + "/x.md%0A"),
        url("path=" + w + "/x.md%0D"),
        url("path=" + w + "/x%00.md"),
        url("path=" + w + "/x.txt"),
        url("path=" + w + "/link.md"),
        url("path=" + w + "/dangling.md"),
        url("path=" + root.string() + "/elsewhere/y.md"),
        url("path=" + w + "/x%ZZ.md"),
        "tolmmarkdown://other?path=" + w + "/x.md",
        "tolmmarkdown://open/x?path=" + w + "/x.md",
        "tolmmarkdown://open/?path=" + w + "/x.md",
        "https://open?path=" + w + "/x.md",
        "tolmmarkdown:open?path=" + w + "/x.md",
        "not a url",
    };
    for (const auto& link : refused) {
        receive({link});
        EXPECT_TRUE(session->documentOpens.empty()) << link;
        // Cleared so that one wrongly accepted link does not make the following ones fail too.
        session->documentOpens.clear();
    }
    EXPECT_TRUE(session->systemOpens.empty());
}

// Following the links of a named path waits on the disk, so a worker does it:
// with the listed folder barred while the URL arrives, as a hung mount would
// bar it, the link is followed once the worker can look.
TEST_F(IntakeTests, AppURLsAreReadOnAWorkerAndOpenInTheOrderTheyCame)
{
    folder.write("w/x.md", "# X\n");
    folder.write("w/z.md", "# Z\n");
    std::filesystem::create_symlink(listed / "x.md", listed / "alias.md");
    // The helper returns false when it cannot drop privileges; the folder would then stay readable
    // and the test would show nothing.
    if (!test::AsNobody::whileBarred(root, [&] { delegate.receive({url("path=" + listed.string() + "/alias.md")}); })) {
        GTEST_SKIP() << "cannot drop privileges";
    }
    delegate.receive({url("path=" + listed.string() + "/z.md")});
    EXPECT_TRUE(session->documentOpens.empty());
    servicesScheduler.runAllBackgroundJobs();
    ASSERT_EQ(session->documentOpens.size(), 2u);
    // The alias is opened under the name of its target, x.md, and ahead of z.md, which arrived
    // later.
    EXPECT_EQ(session->documentOpens[0].first, listed / "x.md");
    EXPECT_EQ(session->documentOpens[1].first, listed / "z.md");
}

TEST(AppURL, ParsingStandardizesAndKeepsPlusSigns)
{
    // Parsing works on the text alone, so the paths need not exist. A plus sign stays a plus sign
    // and is not read as a space.
    EXPECT_EQ(parseAppURL("tolmmarkdown://open?path=/no/such/a/../b+c.md"), std::filesystem::path("/no/such/b+c.md"));
    EXPECT_EQ(parseAppURL("tolmmarkdown://open?path=/no/such/%E2%9C%93.markdown"),
              std::filesystem::path("/no/such/\u2713.markdown"));
    EXPECT_EQ(parseAppURL("tolmmarkdown://open?path=/no/such/x.mdown#frag"), std::filesystem::path("/no/such/x.mdown"));
    // A lone FF byte is not valid UTF-8, so there is no result.
    EXPECT_EQ(parseAppURL("tolmmarkdown://open?path=/no/such/%FF.md"), std::nullopt);
}

TEST_F(IntakeTests, AppURLsNeedAStartedFocusedSessionWithActiveAccess)
{
    const std::string link = url("path=" + listed.string() + "/x.md");
    // Each step removes one condition: active access, then a started session, then any focused
    // session at all.
    session->folders = {{listed, false}};
    receive({link});
    session->started = false;
    session->folders = {{listed, true}};
    receive({link});
    services->setFocusedSession({});
    receive({link});
    EXPECT_TRUE(session->documentOpens.empty());

    // Another window took the focus: the first window's folders do not count.
    auto other = std::make_shared<FakeFocusedSession>();
    services->setFocusedSession(other);
    receive({link});
    EXPECT_TRUE(other->documentOpens.empty());
}

TEST_F(IntakeTests, FilesBeforeAnyWindowWaitForTheFirstStartedSession)
{
    AppDelegate early;
    early.receive({"file:///a/x.md", "tolmmarkdown://open?path=/a/x.md"});
    early.openFile("/a/y.md");
    // The pending list is static, so it is shared by all delegates. It holds files in order of
    // arrival, while the app link is dropped instead of waiting.
    EXPECT_EQ(AppDelegate::pendingFileURLs(), (std::vector<std::filesystem::path>{"/a/x.md", "/a/y.md"}));

    // The first window attaches before its session starts: the files move
    // into the launch queue, which its start takes.
    session->started = false;
    services->attach(early);
    EXPECT_TRUE(AppDelegate::pendingFileURLs().empty());
    EXPECT_EQ(services->launchURLs().get(), (std::vector<std::filesystem::path>{"/a/x.md", "/a/y.md"}));
    EXPECT_TRUE(session->systemOpens.empty());
}

TEST_F(IntakeTests, FilesWhileAStartedWindowHasTheFocusOpenThereAtOnce)
{
    receive({"file:///a/x.md", url("path=" + listed.string() + "/x.md"), "file:///a/b%20c.md"});
    ASSERT_EQ(session->systemOpens.size(), 1u);
    // Both files arrive in one batch, with %20 decoded to a space, even though an app link stood
    // between them.
    EXPECT_EQ(session->systemOpens[0], (std::vector<std::filesystem::path>{"/a/x.md", "/a/b c.md"}));
    EXPECT_EQ(session->documentOpens.size(), 1u);
    EXPECT_TRUE(services->launchURLs().get().empty());

    // A file URL of another machine names nothing here.
    receive({"file://server/a/x.md"});
    EXPECT_EQ(session->systemOpens.size(), 1u);
}

TEST_F(IntakeTests, HandlersHoldTheServicesWeakly)
{
    // The delegate keeps its handlers after the services are gone. Items sent to them are dropped,
    // and they do not return to the pending list either.
    services.reset();
    delegate.receive({"file:///a/x.md", url("path=" + listed.string() + "/x.md")});
    EXPECT_TRUE(session->systemOpens.empty());
    EXPECT_TRUE(session->documentOpens.empty());
    EXPECT_TRUE(AppDelegate::pendingFileURLs().empty());
}

} // namespace
} // namespace tolm::services
