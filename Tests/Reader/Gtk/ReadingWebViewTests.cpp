#include "Reader/Gtk/ReadingWebView.hpp"

#include "Reader/Gtk/WidgetPixels.hpp"
#include "Rendering/HTMLRenderer.hpp"
#include "Support/BlankFrames.hpp"
#include "Support/FakeReadingViewEnvironment.hpp"
#include "Support/FrameWait.hpp"
#include "Support/GtkEnvironment.hpp"
#include "Support/LoopbackBatchServer.hpp"
#include "Support/PageScriptEvaluation.hpp"
#include "Support/TemporaryFolder.hpp"
#include "Support/WidgetLookup.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

namespace tolm::reader {
namespace {

using namespace std::chrono_literals;
using test::spinUntil;

// WebKit starts a web process per view and can be slow on a loaded machine.
constexpr auto kDeadline = 10s;
// A diagram drawn: its picture sits in the diagram's shadow tree.
const std::string kDiagramDrawn = "document.querySelector('.mermaid.rendered').shadowRoot.querySelector('svg')";

// A 2 x 1 PNG.
constexpr char kPNGBase64[] =
    "iVBORw0KGgoAAAANSUhEUgAAAAIAAAABCAYAAAD0In+KAAAAEUlEQVR4nGP4z8DwHwQZGAAlNwX7+dHZtQAAAABJRU5ErkJggg==";

// One window and one reading view for the whole program: each test shows
// its own generation in it.
class ReadingWebViewTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        shared = new Shared;
        shared->folder.write("doc.md", "# Doc");
        shared->folder.write("other.md", "# Other");
        gsize length = 0;
        guchar* png = g_base64_decode(kPNGBase64, &length);
        shared->folder.write("pic.png", std::string(reinterpret_cast<char*>(png), length));
        g_free(png);
        shared->environment.documentPath = (shared->folder.path() / "doc.md").string();
        shared->window = gtk_window_new();
        gtk_window_set_default_size(GTK_WINDOW(shared->window), 800, 600);
        gtk_window_present(GTK_WINDOW(shared->window));
    }

    static void TearDownTestSuite()
    {
        gtk_window_destroy(GTK_WINDOW(shared->window));
        shared->view.reset();
        delete shared;
        shared = nullptr;
    }

    // Shows `markdown` as a new generation and waits until the page is ready.
    ReadingPageRequest show(const std::string& markdown, const std::string& theme = "light")
    {
        return show(requestFor(markdown, theme));
    }

    ReadingPageRequest show(ReadingPageRequest request)
    {
        if (!shared->view) {
            // Made with its first page, as a window makes it.
            shared->view = std::make_unique<ReadingWebView>(shared->environment, request);
            gtk_window_set_child(GTK_WINDOW(shared->window), shared->view->widget());
        } else {
            shared->view->update(request);
        }
        EXPECT_TRUE(spinUntil(
            [] { return shared->view->coordinator().state() == ReadingPageCoordinator::PageState::ready; }, kDeadline))
            << "the page did not load";
        return request;
    }

    static ReadingPageRequest requestFor(const std::string& markdown, const std::string& theme = "light")
    {
        const auto document = shared->folder.path() / "doc.md";
        const rendering::RenderedMarkdown rendered =
            rendering::renderMarkdown(markdown, document, shared->folder.path(), rendering::MarkdownRenderMode::reader);
        ReadingPageRequest request;
        request.snapshot = {++shared->generation, theme, 17, 800, 1.6, "serif", false, shared->folder.path().string()};
        request.bodyHTML = rendered.bodyHTML;
        request.onNavigate = [](const std::string& uri) { shared->navigated.push_back(uri); };
        request.onScroll = [](double fraction) { shared->fractions.push_back(fraction); };
        return request;
    }

    // Evaluates `script` in the page and waits for its result.
    static ScriptResult evaluate(const std::string& script)
    {
        return test::evaluateInPage(shared->view->webView(), script, kDeadline);
    }

    // The web views' cell: the edge scroller drawn over an empty page is no page.
    static GtkWidget* pages()
    {
        return test::findByName(*Glib::wrap(shared->view->widget()), "reader-pages")->gobj();
    }

    static bool pageHolds(const std::string& condition)
    {
        return spinUntil([&] { return evaluate("!!(" + condition + ")") == ScriptResult{true}; }, kDeadline);
    }

    struct Shared {
        test::TemporaryFolder folder;
        test::FakeReadingViewEnvironment environment;
        std::unique_ptr<ReadingWebView> view;
        GtkWidget* window = nullptr;
        std::int64_t generation = 0;
        std::vector<std::string> navigated;
        std::vector<double> fractions;
    };
    static inline Shared* shared = nullptr;
};

TEST_F(ReadingWebViewTest, AHostileDocumentRunsNoScriptMakesNoRequestAndStays)
{
    test::LoopbackBatchServer server;
    const std::string remote = server.url();
    const std::string hostile =
        "# Hostile\n\n"
        "<script>window.ran = 'script'; fetch('" +
        remote +
        "/script');</script>\n\n"
        "<img src=\"" +
        remote +
        "/raw.png\" onerror=\"window.ran = 'handler'\">\n\n"
        "<iframe src=\"" +
        remote +
        "/frame\"></iframe>\n\n"
        "<meta http-equiv=\"refresh\" content=\"0; url=" +
        remote +
        "/refresh\">\n\n"
        "![remote](" +
        remote +
        "/remote.png) ![local](pic.png)\n\n"
        "[run](javascript:window.ran='link') <a href=\"javascript:window.ran='raw'\">raw</a>\n\n"
        "[web](" +
        remote +
        "/web) [other](other.md)\n\n"
        "Math $e^{i\\pi}+1=0$ and\n\n$$\\int_0^1 x\\,dx$$\n\n"
        "```mermaid\ngraph TD; A-->B;\n```\n\n"
        // A diagram whose label and link try what the page refuses.
        "```mermaid\ngraph TD\n  C[\"<img src='" +
        remote +
        "/label.png' onerror='window.ran = 1'>\"] --> D\n  click D \"javascript:window.ran='click'\"\n```\n\n"
        "```cpp\nint main() { return 0; }\n```\n";
    // On a page of its own (a new theme loads a page) and as an article put
    // into a loaded page.
    for (const bool inPlace : {false, true}) {
        SCOPED_TRACE(inPlace ? "article in place" : "page of its own");
        show("# Before", inPlace ? "dark" : "light");
        show(hostile, "dark");

        // The page's own scripts ran: math, diagram and code are typeset.
        EXPECT_TRUE(
            pageHolds("document.querySelector('.math.inline math') && document.querySelector('.math.display math')"));
        EXPECT_TRUE(pageHolds("document.querySelectorAll('.mermaid.rendered').length === 2 && " + kDiagramDrawn));
        EXPECT_TRUE(pageHolds("document.querySelector('code.language-cpp.hljs .hljs-keyword')"));
        // The local image came through the asset scheme.
        EXPECT_TRUE(
            pageHolds("document.querySelector('img[src^=\"tolmmarkdown-asset://image/\"]').naturalWidth === 2"));

        evaluate("document.querySelectorAll('a').forEach(a => { if (!a.href.startsWith('http')) a.click(); }); 0");
        evaluate("document.querySelector('a[href^=\"http\"]').click(); 0");
        EXPECT_TRUE(spinUntil([] { return !shared->environment.browserOpened.empty(); }, kDeadline));
        EXPECT_EQ(shared->environment.browserOpened, (std::vector<std::string>{remote + "/web"}));
        EXPECT_TRUE(spinUntil([] { return !shared->navigated.empty(); }, kDeadline));
        EXPECT_EQ(shared->navigated, (std::vector<std::string>{"tolmmarkdown://open?rel=other.md"}));

        EXPECT_EQ(evaluate("String(window.ran)"), ScriptResult{std::string("undefined")});
        EXPECT_EQ(evaluate("document.querySelectorAll('iframe, script:not([src])').length"), ScriptResult{0.0});
        EXPECT_STREQ(webkit_web_view_get_uri(shared->view->webView()), "tolmmarkdown-asset://document/");
        EXPECT_EQ(shared->view->coordinator().state(), ReadingPageCoordinator::PageState::ready);
        EXPECT_TRUE(server.requests().empty()) << server.requests().front().path;
        shared->navigated.clear();
        shared->environment.browserOpened.clear();
    }
}

TEST_F(ReadingWebViewTest, MessagesNotFromTheCurrentPageOrMalformedAreIgnored)
{
    show("# Messages\n\nText.");
    shared->fractions.clear();
    const auto postScroll = [](const std::string& fields) {
        evaluate("window.webkit.messageHandlers.tolmmarkdown.postMessage({" + fields + "}); 0");
    };
    postScroll("pageID: window.tolmmarkdownPageID.toLowerCase(), type: 'scroll', fraction: 0.5");
    postScroll("pageID: window.tolmmarkdownPageID, type: 'scroll', fraction: NaN");
    postScroll("pageID: window.tolmmarkdownPageID, type: 'scroll', fraction: Infinity");
    postScroll("pageID: window.tolmmarkdownPageID, type: 'teleport', fraction: 0.5");
    postScroll("pageID: window.tolmmarkdownPageID, type: 'scroll', fraction: 0.125");
    ASSERT_TRUE(spinUntil([] { return !shared->fractions.empty(); }, kDeadline));
    EXPECT_EQ(shared->fractions, (std::vector<double>{0.125}));
}

TEST_F(ReadingWebViewTest, ACodeBlocksCopyButtonPutsExactlyItsTextOnTheClipboard)
{
    show("# Code\n\n```sh\nmake && make test\n```\n");
    const int before = shared->environment.codeCopiedEvents;
    evaluate("document.querySelector('button.copy-code').click(); 0");
    ASSERT_TRUE(spinUntil([&] { return shared->environment.codeCopiedEvents > before; }, kDeadline));
    EXPECT_EQ(shared->environment.codeCopiedEvents, before + 1);

    std::optional<std::string> copied;
    gdk_clipboard_read_text_async(
        gtk_widget_get_clipboard(shared->view->widget()), nullptr,
        [](GObject* clipboard, GAsyncResult* result, gpointer data) {
            char* text = gdk_clipboard_read_text_finish(GDK_CLIPBOARD(clipboard), result, nullptr);
            *static_cast<std::optional<std::string>*>(data) = text != nullptr ? text : "";
            g_free(text);
        },
        &copied);
    ASSERT_TRUE(spinUntil([&] { return copied.has_value(); }, kDeadline));
    EXPECT_EQ(*copied, "make && make test\n");
}

TEST_F(ReadingWebViewTest, ACodeBlocksLanguageLabelIsDrawnWholeOnTheBlocksEdge)
{
    show("# Code\n\n```python\nprint(1)\n```\n");
    // What is drawn at the label's top, middle and bottom is the label itself,
    // not the block behind it nor the block's copy button.
    EXPECT_TRUE(pageHolds("(() => {"
                          "  const label = document.querySelector('.code-lang');"
                          "  const box = label.getBoundingClientRect();"
                          "  const x = box.left + box.width / 2;"
                          "  return [box.top + 2, box.top + box.height / 2, box.bottom - 2]"
                          "    .every(y => label.contains(document.elementFromPoint(x, y)));"
                          "})()"));
}

TEST_F(ReadingWebViewTest, ADoneTasksBoxIsDrawnFilledAndAnOpenOnesIsNot)
{
    show("- [x] done\n- [ ] open\n");
    // A point near each box's top left corner, inside its border and clear of
    // the tick; then one of the page's empty background on the same line.
    const ScriptResult points = evaluate("Array.from(document.querySelectorAll('li.task input')).map((box) => {"
                                         "  const r = box.getBoundingClientRect();"
                                         "  return [r.left + r.width / 5, r.top + r.height / 5];"
                                         "}).concat([[window.innerWidth - 20, document.querySelector('li.task input')"
                                         "  .getBoundingClientRect().top + 3]]).flat().map(Math.round).join(' ')");
    const auto* text = std::get_if<std::string>(&points);
    ASSERT_NE(text, nullptr);
    std::istringstream in(*text);
    float done[2], open[2], background[2];
    in >> done[0] >> done[1] >> open[0] >> open[1] >> background[0] >> background[1];
    ASSERT_FALSE(in.fail()) << *text;
    GtkWidget* view = GTK_WIDGET(shared->view->webView());
    const auto pixel = [view](const float* at) {
        const std::vector<std::uint32_t> pixels = widgetPixels(view, GRAPHENE_RECT_INIT(at[0], at[1], 1, 1));
        return pixels.empty() ? std::uint32_t{0} : pixels.front();
    };
    EXPECT_TRUE(spinUntil(
        [&] { return pixel(background) != 0 && pixel(open) == pixel(background) && pixel(done) != pixel(open); },
        kDeadline))
        << std::hex << "done " << pixel(done) << ", open " << pixel(open) << ", page " << pixel(background);
}

TEST_F(ReadingWebViewTest, AnArticleNeedingLibrariesThePageLacksLoadsThemAndIsTypesetWhenTheyCome)
{
    // A page of its own with no library (a new theme loads a page), then an
    // article that needs all three.
    show("# Plain\n\nText.", "light");
    show("# Plain\n\nText.", "dark");
    ASSERT_EQ(evaluate("document.querySelectorAll('script[src*=\"min.js\"]').length"), ScriptResult{0.0});
    show("# Late\n\n```cpp\nint main() { return 0; }\n```\n\nMath $x^2$.\n\n```mermaid\ngraph TD; A-->B;\n```\n",
         "dark");
    EXPECT_TRUE(pageHolds("document.querySelector('code.language-cpp.hljs .hljs-keyword') && "
                          "document.querySelector('.math.inline math') && " +
                          kDiagramDrawn));
    EXPECT_EQ(evaluate("document.querySelectorAll('.mermaid.failed').length"), ScriptResult{0.0});
    evaluate("window.firstMermaid = window.mermaid; 0");
    // Another such article loads none of them again (the diagram library is a module, not a script element).
    show("# Again\n\n```cpp\nint x;\n```\n\n$y$\n\n```mermaid\ngraph TD; C-->D;\n```\n", "dark");
    EXPECT_TRUE(pageHolds(kDiagramDrawn + " && document.querySelector('.math math')"));
    EXPECT_EQ(evaluate("document.querySelectorAll('script[src*=\"min.js\"]').length"), ScriptResult{2.0});
    EXPECT_EQ(evaluate("window.mermaid === window.firstMermaid"), ScriptResult{true});
}

TEST_F(ReadingWebViewTest, AnotherDocumentReplacesTheArticleInPlaceUnderANewPageID)
{
    show("# One\n\n```mermaid\ngraph TD; A-->B;\n```\n");
    const std::string firstID = shared->view->coordinator().pageID();
    evaluate("window.shellMark = 'kept'; 0");
    std::string markdown = "# Two\n\n";
    for (int paragraph = 0; paragraph < 200; ++paragraph) {
        markdown += "Paragraph " + std::to_string(paragraph) + " of a long page.\n\n";
    }
    ReadingPageRequest request = requestFor(markdown);
    request.pendingFraction = 1;
    show(request);

    EXPECT_EQ(evaluate("String(window.shellMark)"), ScriptResult{std::string("kept")}) << "the page was reloaded";
    EXPECT_NE(shared->view->coordinator().pageID(), firstID);
    EXPECT_EQ(evaluate("window.tolmmarkdownPageID"), ScriptResult{shared->view->coordinator().pageID()});
    EXPECT_EQ(evaluate("document.querySelectorAll('h1').length === 1 && document.querySelector('h1').textContent"),
              ScriptResult{std::string("Two")});
    EXPECT_EQ(evaluate("document.querySelectorAll('.mermaid, .mermaid-viewer').length"), ScriptResult{0.0});
    // Scrolled where the reader was, in the same call that put the article in.
    EXPECT_EQ(evaluate("window.scrollY > 0"), ScriptResult{true});

    // A message still carrying the old page's id is not the new page's. The
    // page may report its own scroll meanwhile: messages arrive in order, so
    // once the second is in, the first was seen and dropped.
    shared->fractions.clear();
    evaluate("window.webkit.messageHandlers.tolmmarkdown.postMessage({pageID: '" + firstID +
             "', type: 'scroll', fraction: 0.25});"
             "window.webkit.messageHandlers.tolmmarkdown.postMessage({pageID: window.tolmmarkdownPageID,"
             " type: 'scroll', fraction: 0.5}); 0");
    const auto& fractions = shared->fractions;
    ASSERT_TRUE(spinUntil([&] { return std::ranges::find(fractions, 0.5) != fractions.end(); }, kDeadline));
    EXPECT_EQ(std::ranges::find(fractions, 0.25), fractions.end());
}

// Every tenth document or so goes into a new page in a new web process; the
// reader sees the same: the document shown, its page answering.
TEST_F(ReadingWebViewTest, DocumentsShownOneAfterAnotherMoveToANewWebProcessUnnoticed)
{
    // A view of its own, so the count starts here; the old one goes while its
    // widget is still in the window.
    shared->view.reset();
    int newPages = 0;
    for (int document = 1; document <= 11; ++document) {
        SCOPED_TRACE(document);
        if (document == 11) {
            // The eleventh comes while the process made for it is still starting.
            ASSERT_TRUE(spinUntil(
                [] { return shared->view->nextWebProcess() == ReadingWebView::NextWebProcess::starting; }, kDeadline));
        }
        show("# Document " + std::to_string(document));
        if (evaluate("String(window.shellMark)") != ScriptResult{std::string("kept")}) {
            ++newPages;
        }
        evaluate("window.shellMark = 'kept'; 0");
        EXPECT_EQ(evaluate("document.querySelector('h1').textContent"),
                  ScriptResult{"Document " + std::to_string(document)});
        EXPECT_EQ(evaluate("window.tolmmarkdownPageID"), ScriptResult{shared->view->coordinator().pageID()});
    }
    EXPECT_EQ(newPages, 2) << "the first page, and the eleventh document's in a new process";

    // The tenth is a page still loading (another theme) when the next document
    // comes: the process ends under that load, and the newest document is shown.
    for (int document = 12; document <= 19; ++document) {
        show("# Document " + std::to_string(document));
    }
    shared->view->update(requestFor("# Dark", "dark"));
    ASSERT_TRUE(spinUntil(
        [] { return shared->view->coordinator().state() == ReadingPageCoordinator::PageState::loading; }, kDeadline));
    show(requestFor("# Newest", "dark"));
    EXPECT_EQ(evaluate("document.querySelector('h1').textContent"), ScriptResult{std::string("Newest")});
    EXPECT_EQ(evaluate("window.tolmmarkdownPageID"), ScriptResult{shared->view->coordinator().pageID()});
    shared->fractions.clear();
    evaluate("window.webkit.messageHandlers.tolmmarkdown.postMessage({pageID: window.tolmmarkdownPageID,"
             " type: 'scroll', fraction: 0.5}); 0");
    ASSERT_TRUE(spinUntil([] { return !shared->fractions.empty(); }, kDeadline));
    EXPECT_EQ(shared->fractions, (std::vector<double>{0.5}));
}

// The document that goes into a new web process is drawn in a new view over
// the one shown, which stays until then and goes with its process: no frame
// between the two documents shows an empty page, in either theme. That
// process was started while the tenth document was read, in a view over it
// that neither hides it nor takes its clicks.
TEST_F(ReadingWebViewTest, ANewWebProcessDrawsItsPageBeforeTheOldPageGoes)
{
    const auto document = [](int number) {
        return "# Document " + std::to_string(number) +
               "\n\nA paragraph of text, long enough to fill a line.\n\n![picture](pic.png)\n";
    };
    const auto webViews = [] {
        auto* surface = Glib::wrap(shared->view->widget());
        return std::ranges::count_if(test::descendants(*surface),
                                     [](Gtk::Widget* widget) { return widget->get_name() == "reader-web-view"; });
    };
    for (const std::string theme : {"light", "dark"}) {
        SCOPED_TRACE(theme);
        shared->view.reset();
        for (int number = 1; number <= 9; ++number) {
            show(document(number), theme);
        }
        // The old page on screen: the documents above may have come faster than frames.
        ASSERT_TRUE(spinUntil([] { return test::waitForFrame(pages()) && !test::drawsBlank(pages()); }, kDeadline));
        test::BlankFrames frames(shared->window, [] { return pages(); });
        show(document(10), theme);
        ASSERT_TRUE(spinUntil([] { return shared->view->nextWebProcess() == ReadingWebView::NextWebProcess::ready; },
                              kDeadline));
        ASSERT_TRUE(test::waitForFrame(pages()));
        EXPECT_EQ(webViews(), 2);
        GtkWidget* shown = GTK_WIDGET(shared->view->webView());
        GtkWidget* picked = gtk_widget_pick(pages(), static_cast<double>(gtk_widget_get_width(pages())) / 2,
                                            static_cast<double>(gtk_widget_get_height(pages())) / 2, GTK_PICK_DEFAULT);
        EXPECT_TRUE(picked == shown || (picked != nullptr && gtk_widget_is_ancestor(picked, shown) != FALSE))
            << "a click goes to the page shown";
        GWeakRef oldView;
        g_weak_ref_init(&oldView, shared->view->webView());

        show(document(11), theme);
        EXPECT_TRUE(spinUntil([&] { return webViews() == 1; }, kDeadline)) << "the old view stayed";
        EXPECT_TRUE(
            spinUntil([&] { return !platform::GObjectPtr<GObject>(G_OBJECT(g_weak_ref_get(&oldView))); }, kDeadline))
            << "the old view and its web process are kept";
        g_weak_ref_clear(&oldView);
        EXPECT_TRUE(test::waitForFrame(shared->view->widget()));
        EXPECT_GT(frames.frames(), 0);
        EXPECT_EQ(frames.blank(), 0) << "of " << frames.frames() << " frames";
        EXPECT_EQ(evaluate("document.querySelector('h1').textContent"), ScriptResult{std::string("Document 11")});
        EXPECT_EQ(evaluate("getComputedStyle(document.getElementById('content')).visibility"),
                  ScriptResult{std::string("visible")});
        EXPECT_TRUE(pageHolds("document.querySelector('#content img').naturalWidth === 2"))
            << "the picture the page made ahead asked for before it could";
        EXPECT_EQ(shared->view->nextWebProcess(), ReadingWebView::NextWebProcess::none) << "taken by the eleventh";
    }
}

// Another document replaces the article in place: every frame between the
// choice and the new page drawn shows a page, the old one or the new, at
// the top or where the reader last was.
TEST_F(ReadingWebViewTest, AnArticleReplacedInPlaceNeverShowsAnEmptyPage)
{
    const auto document = [](int number) {
        std::string markdown = "# Document " + std::to_string(number) + "\n\n";
        for (int section = 0; section < 12; ++section) {
            markdown += "## Section " + std::to_string(section) + "\n\nA paragraph of text, long enough to fill a" +
                        " line or two of the page.\n\n- an item\n- another item\n\n```cpp\nint value = 1;\n```\n\n" +
                        "| a | b |\n|---|---|\n| 1 | 2 |\n\n";
        }
        return markdown;
    };
    // A view of its own, and fewer articles than one web process shows:
    // every switch stays in place.
    shared->view.reset();
    show(document(0));
    evaluate("window.shellMark = 'kept'; 0");
    int frames = 0;
    int blank = 0;
    for (int number = 1; number < 9; ++number) {
        SCOPED_TRACE(number);
        // The page on screen, as a reader sees it before choosing another.
        ASSERT_TRUE(spinUntil([] { return test::waitForFrame(pages()) && !test::drawsBlank(pages()); }, kDeadline));
        const std::string before = shared->view->coordinator().pageID();
        test::BlankFrames seen(shared->window, [] { return pages(); });
        ReadingPageRequest request = requestFor(document(number));
        request.pendingFraction = number % 2 == 0 ? 0.5 : 0.0;
        show(request);
        ASSERT_NE(shared->view->coordinator().pageID(), before);
        EXPECT_EQ(evaluate("String(window.shellMark)"), ScriptResult{std::string("kept")}) << "the page was reloaded";
        ASSERT_TRUE(spinUntil([] { return test::waitForFrame(pages()) && !test::drawsBlank(pages()); }, kDeadline));
        frames += seen.frames();
        blank += seen.blank();
    }
    EXPECT_EQ(blank, 0) << "of " << frames << " frames";
}

TEST_F(ReadingWebViewTest, DiagramsInViewAreDrawnBeforeThoseFarFromIt)
{
    // The diagram library in the page first, then held back: the reader is at
    // the end of the article before it arrives, so what the page knows to be
    // in view, not how fast it draws, decides the order.
    show("# Library\n\n```mermaid\ngraph TD; A-->B;\n```\n");
    ASSERT_TRUE(pageHolds("document.querySelector('.mermaid.rendered')"));
    evaluate("window.heldMermaid = window.mermaid; window.mermaid = undefined; 0");

    std::string markdown = "# Diagrams\n\n";
    constexpr int kDiagrams = 16;
    for (int diagram = 0; diagram < kDiagrams; ++diagram) {
        const std::string n = std::to_string(diagram);
        markdown += "```mermaid\ngraph TD; A" + n + "-->B" + n + "; B" + n + "-->C" + n + ";\n```\n\n";
        for (int paragraph = 0; paragraph < 6; ++paragraph) {
            markdown += "A paragraph between diagrams, long enough to need its own lines on the page.\n\n";
        }
    }
    show(markdown);
    // Each diagram's place in the article, in the order the page inserts them.
    evaluate(
        "window.drawnOrder = []; (() => { const all = Array.from(document.querySelectorAll('#content .mermaid'));"
        "new MutationObserver((records) => { for (const r of records) {"
        "  const at = all.indexOf(r.target);"
        "  if (at >= 0 && r.target.classList.contains('rendered') && !drawnOrder.includes(at)) drawnOrder.push(at);"
        "} }).observe(document.getElementById('content'), {subtree: true, attributeFilter: ['class']});"
        "window.scrollTo(0, document.documentElement.scrollHeight);"
        "window.lastInView = false;"
        "new IntersectionObserver((entries) => { if (entries.some((e) => e.isIntersecting)) lastInView = true; })"
        "  .observe(all[all.length - 1]); })(); 0");
    // The page's own observer of the view reports in the same turn as ours, before it.
    ASSERT_TRUE(pageHolds("window.lastInView"));
    ASSERT_EQ(evaluate("document.querySelectorAll('#content .mermaid.rendered').length"), ScriptResult{0.0})
        << "drawn without the library";
    evaluate("window.mermaid = window.heldMermaid; window.tolmmarkdownTypeset(); 0");
    ASSERT_TRUE(pageHolds("drawnOrder.length === " + std::to_string(kDiagrams)));

    const ScriptResult order = evaluate("drawnOrder.join(' ')");
    ASSERT_TRUE(std::holds_alternative<std::string>(order));
    // The last diagrams, in view, lead; the middle of the article, a screen or
    // more from the view, follows them.
    const ScriptResult lastAt = evaluate("drawnOrder.indexOf(" + std::to_string(kDiagrams - 1) + ")");
    const ScriptResult firstMiddleAt = evaluate("Math.min(...[6, 7, 8, 9].map((d) => drawnOrder.indexOf(d)))");
    ASSERT_TRUE(std::holds_alternative<double>(lastAt) && std::holds_alternative<double>(firstMiddleAt));
    EXPECT_LT(std::get<double>(lastAt), std::get<double>(firstMiddleAt)) << std::get<std::string>(order);
    EXPECT_EQ(evaluate("drawnOrder[0] >= " + std::to_string(kDiagrams / 2)), ScriptResult{true})
        << std::get<std::string>(order);
}

TEST_F(ReadingWebViewTest, TheDiagramLibraryComesOnlyOnceADiagramNearsTheView)
{
    // A page of its own: the shared one may hold the library already.
    shared->view.reset();
    std::string markdown = "# Far\n\n```cpp\nint x;\n```\n\n";
    for (int paragraph = 0; paragraph < 200; ++paragraph) {
        markdown += "Paragraph " + std::to_string(paragraph) + " above the diagram.\n\n";
    }
    markdown += "```mermaid\ngraph TD; A-->B;\n```\n";
    show(markdown);
    // Our observer of the diagram reports in the same turn as the page's own, after it.
    evaluate("window.diagramReported = false; new IntersectionObserver(() => { diagramReported = true; })"
             ".observe(document.querySelector('#content .mermaid')); 0");
    ASSERT_TRUE(pageHolds("window.diagramReported && document.querySelector('code.hljs')"));
    const std::string requested = "window.tolmmarkdownDiagramLibraryRequested === true || window.mermaid !== undefined";
    EXPECT_EQ(evaluate(requested), ScriptResult{false}) << "the library came with a diagram far from the view";

    // A view's height above the diagram is near enough.
    evaluate("window.scrollTo(0, document.querySelector('#content .mermaid').getBoundingClientRect().top +"
             " window.scrollY - 1.5 * window.innerHeight); 0");
    EXPECT_TRUE(pageHolds(requested));
    EXPECT_TRUE(pageHolds(kDiagramDrawn));
}

TEST_F(ReadingWebViewTest, ADiagramDrawnAboveTheViewDoesNotMoveWhatTheReaderSees)
{
    // The picture is several times as tall as its one line of source; the
    // page is shown at its end, far below the diagram.
    std::string markdown = "# Above\n\n```mermaid\ngraph TD; A-->B; B-->C; C-->D; D-->E;\n```\n\n";
    for (int paragraph = 0; paragraph < 300; ++paragraph) {
        markdown += "Paragraph " + std::to_string(paragraph) + " below the diagram.\n\n";
    }
    ReadingPageRequest request = requestFor(markdown);
    request.pendingFraction = 1;
    show(request);
    // Scrolled up until the diagram is near enough to be drawn, half a screen
    // above the view, out of sight; the paragraph at the view's top is noted.
    evaluate("(() => { const diagram = document.querySelector('#content .mermaid');"
             "window.scrollTo(0, diagram.getBoundingClientRect().bottom + window.scrollY + window.innerHeight / 2);"
             "window.seen = Array.from(document.querySelectorAll('#content p'))"
             "  .find((p) => p.getBoundingClientRect().top >= 0);"
             "window.seenTop = seen.getBoundingClientRect().top; })(); 0");
    ASSERT_TRUE(pageHolds("document.querySelector('.mermaid.rendered')"));
    EXPECT_EQ(evaluate("window.scrollY > 0 && Math.abs(seen.getBoundingClientRect().top - seenTop) <= 1"),
              ScriptResult{true})
        << "the paragraph at the top of the view moved";
}

TEST_F(ReadingWebViewTest, MathTypesetAboveTheViewDoesNotMoveWhatTheReaderSees)
{
    // The math library in the page first, then held back: the reader is in
    // the middle of the article before any formula above it is typeset.
    show("# Library\n\n$$x$$\n");
    ASSERT_TRUE(pageHolds("document.querySelector('.math math')"));
    evaluate("window.heldKatex = window.katex; window.katex = undefined; 0");

    // Each formula's typeset height differs from its source's.
    const std::string formulas = [] {
        std::string text;
        for (int formula = 0; formula < 40; ++formula) {
            text += "$$\n\\begin{pmatrix} a & b \\\\ c & d \\\\ e & f \\end{pmatrix}\n$$\n\n";
        }
        return text;
    }();
    show("# Formulas\n\n" + formulas + "The paragraph the reader is at.\n\n" + formulas);
    ASSERT_EQ(evaluate("document.querySelectorAll('#content .math math').length"), ScriptResult{0.0})
        << "typeset without the library";
    evaluate("(() => { window.seen = Array.from(document.querySelectorAll('#content p')).pop();"
             "window.scrollTo(0, seen.getBoundingClientRect().top + window.scrollY);"
             "window.seenTop = seen.getBoundingClientRect().top;"
             "window.heightBefore = document.documentElement.scrollHeight; })(); 0");
    evaluate("window.katex = window.heldKatex; window.tolmmarkdownTypeset(); 0");
    ASSERT_TRUE(pageHolds("document.querySelectorAll('#content .math math').length === 80"));
    ASSERT_EQ(evaluate("Math.abs(document.documentElement.scrollHeight - heightBefore) > 200"), ScriptResult{true})
        << "the formulas kept their height: this page shows nothing";
    EXPECT_EQ(evaluate("Math.abs(seen.getBoundingClientRect().top - seenTop) <= 1"), ScriptResult{true})
        << "the paragraph at the top of the view moved by "
        << std::get<double>(evaluate("seen.getBoundingClientRect().top - seenTop")) << " px";
}

TEST_F(ReadingWebViewTest, ALoadReplacedInFlightIsNotTakenForTheNewPage)
{
    show("# Before");
    // The second page replaces the first while WebKit is still loading it
    // (a new theme: a page of its own).
    shared->view->update(requestFor("# First", "dark"));
    ASSERT_TRUE(spinUntil(
        [] { return shared->view->coordinator().state() == ReadingPageCoordinator::PageState::loading; }, kDeadline));
    shared->view->update(requestFor("# Second", "dark"));
    ASSERT_TRUE(spinUntil(
        [] { return shared->view->coordinator().state() == ReadingPageCoordinator::PageState::ready; }, kDeadline));
    EXPECT_EQ(evaluate("window.tolmmarkdownPageID"), ScriptResult{shared->view->coordinator().pageID()});
    EXPECT_EQ(evaluate("document.querySelector('h1').textContent"), ScriptResult{std::string("Second")});
}

TEST_F(ReadingWebViewTest, PagesReplacedBackToBackEndOnTheNewest)
{
    show("# Before");
    // Each page replaces the last before it could start: only the newest may
    // be taken as ready, and ready means its own document is shown.
    for (const char* heading : {"# One", "# Two", "# Three", "# Four"}) {
        shared->view->update(requestFor(heading));
        g_main_context_iteration(nullptr, FALSE);
    }
    ASSERT_TRUE(spinUntil(
        [] { return shared->view->coordinator().state() == ReadingPageCoordinator::PageState::ready; }, kDeadline));
    EXPECT_EQ(evaluate("document.querySelector('h1').textContent"), ScriptResult{std::string("Four")});
    EXPECT_EQ(evaluate("window.tolmmarkdownPageID"), ScriptResult{shared->view->coordinator().pageID()});
}

TEST_F(ReadingWebViewTest, AStyleChangeIsAppliedWithoutAReload)
{
    auto request = show("# Style\n\nText.");
    const std::string pageID = shared->view->coordinator().pageID();
    request.snapshot.fontSize = 21;
    shared->view->update(request);
    EXPECT_TRUE(
        pageHolds("getComputedStyle(document.documentElement).getPropertyValue('--reading-size').trim() === '21px'"));
    EXPECT_EQ(shared->view->coordinator().pageID(), pageID);
    EXPECT_EQ(evaluate("window.tolmmarkdownPageID"), ScriptResult{pageID});
}

TEST_F(ReadingWebViewTest, AStyleChangeKeepsTheParagraphAtTheTopOfTheView)
{
    // Paragraphs of many lengths: every change of the look wraps some of them anew.
    std::string markdown = "# Long\n\n";
    for (int paragraph = 0; paragraph < 300; ++paragraph) {
        markdown += "Paragraph " + std::to_string(paragraph);
        for (int clause = 0; clause <= paragraph % 8; ++clause) {
            markdown += ", of a page whose lines move when its look does";
        }
        markdown += ".\n\n";
    }
    auto request = show(markdown);
    evaluate("(() => { window.seen = document.querySelectorAll('#content p')[150];"
             "window.scrollTo(0, seen.getBoundingClientRect().top + window.scrollY - 40); })(); 0");
    const std::vector<std::pair<const char*, void (*)(WebSnapshot&)>> changes = {
        {"font size", [](WebSnapshot& look) { look.fontSize = 22; }},
        {"width", [](WebSnapshot& look) { look.width = 640; }},
        {"line height", [](WebSnapshot& look) { look.lineHeight = 1.9; }},
        {"typeface", [](WebSnapshot& look) { look.typeface = "mono"; }},
    };
    for (const auto& [name, change] : changes) {
        SCOPED_TRACE(name);
        evaluate("window.seenTop = seen.getBoundingClientRect().top;"
                 "window.heightBefore = document.documentElement.scrollHeight; 0");
        change(request.snapshot);
        shared->view->update(request);
        ASSERT_TRUE(pageHolds("document.documentElement.scrollHeight !== heightBefore"));
        EXPECT_EQ(evaluate("Math.abs(seen.getBoundingClientRect().top - seenTop) <= 1"), ScriptResult{true})
            << "the paragraph moved by " << std::get<double>(evaluate("seen.getBoundingClientRect().top - seenTop"))
            << " px";
    }
}

TEST_F(ReadingWebViewTest, ALongPageActivatesTheEdgeScrollerWhichScrollsIt)
{
    std::string markdown = "# Long\n\n";
    for (int paragraph = 0; paragraph < 200; ++paragraph) {
        markdown += "Paragraph " + std::to_string(paragraph) + " of a long page.\n\n";
    }
    show(markdown);
    // Shown by the first metrics of a scrollable page (it fades out later).
    EXPECT_TRUE(spinUntil(
        [] {
            return shared->view->scrollerModel().bridgeActive() && shared->view->scrollerModel().metrics() &&
                   gtk_widget_get_visible(shared->view->edgeScroller());
        },
        kDeadline));
    EXPECT_STREQ(gtk_widget_get_name(shared->view->edgeScroller()), "reader-edge-scroller");
    EXPECT_EQ(evaluate("document.documentElement.classList.contains('native-scrollbar')"), ScriptResult{true});

    // A drag to the middle scrolls the page there.
    gboolean handled = FALSE;
    g_signal_emit_by_name(shared->view->edgeScrollerRange(), "change-value", GTK_SCROLL_JUMP, 0.3, &handled);
    EXPECT_TRUE(pageHolds("window.scrollY > 0"));
    EXPECT_TRUE(spinUntil([] { return shared->view->scrollerModel().scroller().value > 0.1; }, kDeadline));
}

} // namespace
} // namespace tolm::reader
