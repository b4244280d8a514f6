/*
 * Renders Markdown sources and compares the HTML, the title and the heading list, exactly for
 * small inputs and by prefix, substring or size for very large ones. Link and image tests use a
 * temporary folder as the root, since their output depends on where the document lies and on which
 * files exist. The remaining tests pass made-up paths. The last test runs renders on several
 * threads at once and counts results that differ from the expected HTML.
 */
#include "Rendering/HTMLRenderer.hpp"
#include "Support/TemporaryFolder.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace tolm::rendering {
namespace {

namespace fs = std::filesystem;

// A Markdown source and the exact body HTML it must give.
struct Case {
    std::string source;
    std::string body;
};

// The document path is made up, so this suits sources that refer to no files.
std::string renderedBody(const std::string& source, MarkdownRenderMode mode = MarkdownRenderMode::reader)
{
    return renderMarkdown(source, "/notes/doc.md", "/notes", mode).bodyHTML;
}

// The examples of block and inline elements are data: see examples/ and
// RenderExamplesTests.cpp. These render on disk through the default probe.
TEST(RenderMarkdown, LinksToOtherDocumentsDependOnTheMode)
{
    test::TemporaryFolder folder;
    const fs::path document = folder.write("README.md", "");
    // docs/setup.md is never created, so a link is not checked for existence. From a document in
    // the root, ../out.md leaves the root and is shown as broken in both modes.
    const std::string source = "[s](docs/setup.md#install) [o](../out.md)";
    EXPECT_EQ(renderMarkdown(source, document, folder.path(), MarkdownRenderMode::reader).bodyHTML,
              R"(<p><a href="tolmmarkdown://open?rel=docs/setup.md&amp;anchor=install">s</a> )"
              R"(<span class="broken-link" title="This link cannot be opened">o</span></p>)");
    EXPECT_EQ(renderMarkdown(source, document, folder.path(), MarkdownRenderMode::finderPreview).bodyHTML,
              R"(<p><span class="doc-link">s</span> )"
              R"(<span class="broken-link" title="This link cannot be opened">o</span></p>)");
    // The relative path is taken from the root, not from the linking document.
    const fs::path nested = folder.write("docs/guide.md", "");
    EXPECT_EQ(renderMarkdown("[g](my%20notes.md)", nested, folder.path(), MarkdownRenderMode::reader).bodyHTML,
              R"(<p><a href="tolmmarkdown://open?rel=docs/my%20notes.md">g</a></p>)");
}

TEST(InAppLinkURL, EncodesQueryValues)
{
    EXPECT_EQ(inAppLinkURL("guide/setup.md", std::string("install")),
              "tolmmarkdown://open?rel=guide/setup.md&anchor=install");
    // The ampersand and the equals sign must be encoded, or the value would end early and start a
    // second parameter. Slashes stay as they are. An empty anchor is left out just like a missing
    // one.
    EXPECT_EQ(inAppLinkURL("a b&c=d.md", std::string()), "tolmmarkdown://open?rel=a%20b%26c%3Dd.md");
    EXPECT_EQ(inAppLinkURL("x.md", std::nullopt), "tolmmarkdown://open?rel=x.md");
}

TEST(RenderMarkdown, Images)
{
    test::TemporaryFolder folder;
    const fs::path document = folder.write("doc.md", "");
    // The file holds a single letter and still counts as an image, so the name decides and not the
    // contents. The space lets the cases check that p%20q.png and p q.png lead to the same file.
    folder.write("img/p q.png", "x");
    // This file exists inside the root, so its case fails because of its type and not because it
    // is missing.
    folder.write("notes.txt", "x");
    // A refused image shows its alt text with the markup removed, so *em* `c` becomes em c. With
    // no alt text the placeholder tells a remote source from an unavailable local one. Remote
    // schemes match in any letter case.
    const std::vector<Case> cases = {
        {"![a \"b\"](img/p%20q.png)", R"(<p><img src="tolmmarkdown-asset://image/img/p%20q.png" alt="a &quot;b&quot;"></p>)"},
        {"![a](<img/p q.png> \"title\")", R"(<p><img src="tolmmarkdown-asset://image/img/p%20q.png" alt="a"></p>)"},
        {"![logo](https://x.org/l.png)", R"(<p><figure class="missing-image"><span>logo</span></figure></p>)"},
        {"![](HTTP://x.org/l.png)", R"(<p><figure class="missing-image"><span>Remote image not loaded</span></figure></p>)"},
        {"![](data:image/png;base64,AA)", R"(<p><figure class="missing-image"><span>Remote image not loaded</span></figure></p>)"},
        {"![up](../x.png)", R"(<p><figure class="missing-image"><span>up</span></figure></p>)"},
        {"![t](notes.txt)", R"(<p><figure class="missing-image"><span>t</span></figure></p>)"},
        {"![](missing.png)", R"(<p><figure class="missing-image"><span>Image unavailable</span></figure></p>)"},
        {"![n](img/p%00q.png)", R"(<p><figure class="missing-image"><span>n</span></figure></p>)"},
        {"![*em* `c`](missing.png)", R"(<p><figure class="missing-image"><span>em c</span></figure></p>)"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(renderMarkdown(c.source, document, folder.path(), MarkdownRenderMode::reader).bodyHTML, c.body)
            << c.source;
    }
}

TEST(RenderMarkdown, HeadingsTitleAndSourceLines)
{
    const RenderedMarkdown plain = renderMarkdown("# A\n\n## B *c*\n", "/d.md", "/", MarkdownRenderMode::reader);
    EXPECT_EQ(plain.bodyHTML, R"(<h1 id="a">A</h1><h2 id="b-c">B <em>c</em></h2>)");
    EXPECT_EQ(plain.title, "A");
    // A heading item holds id, level, plain text and source line. Lines count from zero, so the
    // second heading, after one blank line, is at 2.
    EXPECT_EQ(plain.headings, (std::vector<HeadingItem>{{"a", 1, "A", 0}, {"b-c", 2, "B c", 2}}));

    // With no level-one heading the level-three one gives the title. A text without letters or
    // digits leaves an empty slug, and its id becomes section.
    const RenderedMarkdown deep = renderMarkdown("### Deep\n\n#### !!!", "/d.md", "/", MarkdownRenderMode::reader);
    EXPECT_EQ(deep.title, "Deep");
    EXPECT_EQ(deep.bodyHTML, R"(<h3 id="deep">Deep</h3><h4 id="section">!!!</h4>)");

    const RenderedMarkdown notes = renderMarkdown("x[^1]\n\n[^1]: n", "/d.md", "/", MarkdownRenderMode::reader);
    EXPECT_EQ(notes.title, "Notes");
    // The footnote section adds a heading of its own. It stands nowhere in the source, so it has
    // no line, and here it also gives the title.
    EXPECT_EQ(notes.headings, (std::vector<HeadingItem>{{"notes", 2, "Notes", std::nullopt}}));

    const RenderedMarkdown repeated =
        renderMarkdown("# Setup\n# Setup\n# Setup\n# A\n# A\n# A 2", "/d.md", "/", MarkdownRenderMode::reader);
    std::vector<std::string> ids;
    for (const auto& heading : repeated.headings) {
        ids.push_back(std::string(heading.id()));
    }
    // Repeats are counted per base slug. The second A gives a-2, and the heading A 2 has a-2 as
    // its own first slug, so the two share an id.
    EXPECT_EQ(ids, (std::vector<std::string>{"setup", "setup-2", "setup-3", "a", "a-2", "a-2"}));

    const RenderedMarkdown math = renderMarkdown("## Sum $x$", "/d.md", "/", MarkdownRenderMode::reader);
    EXPECT_EQ(math.bodyHTML, R"(<h2 id="sum-x">Sum <span class="math inline">x</span></h2>)");
    // The listed text keeps the dollar signs of the formula, while the HTML replaces them with a
    // span.
    EXPECT_EQ(math.headings.front().text(), "Sum $x$");
}

// Headings share one buffer for their texts: it grows past its first room
// when headings are long, and a heading copied out outlives the render.
TEST(RenderMarkdown, HeadingsKeepTheirTextsAsTheBufferGrowsAndAfterTheRender)
{
    // Two hundred headings of more than 300 bytes each make over 60000 bytes of text, and the
    // number at the end keeps every slug distinct.
    const std::string longText(300, 'w');
    std::string source;
    for (int i = 0; i < 200; ++i) {
        source += "## " + longText + " " + std::to_string(i) + "\n";
    }
    HeadingItem first;
    HeadingItem last;
    {
        const RenderedMarkdown rendered = renderMarkdown(source, "/d.md", "/", MarkdownRenderMode::reader);
        ASSERT_EQ(rendered.headings.size(), 200u);
        // Copies are taken here and compared after the block has destroyed the render, so they
        // must not refer to its buffer.
        first = rendered.headings.front();
        last = rendered.headings.back();
    }
    EXPECT_EQ(first, (HeadingItem{longText + "-0", 2, longText + " 0", 0}));
    EXPECT_EQ(last, (HeadingItem{longText + "-199", 2, longText + " 199", 199}));
}

TEST(RenderMarkdown, FrontMatter)
{
    const RenderedMarkdown titled =
        renderMarkdown("---\ntitle: My Doc\n---\n## Part\n", "/d.md", "/", MarkdownRenderMode::reader);
    EXPECT_EQ(titled.bodyHTML, R"(<h1 id="my-doc">My Doc</h1><h2 id="part">Part</h2>)");
    EXPECT_EQ(titled.title, "My Doc");
    EXPECT_EQ(titled.headings,
              (std::vector<HeadingItem>{{"my-doc", 1, "My Doc", std::nullopt}, {"part", 2, "Part", 3}}));

    const RenderedMarkdown nested =
        renderMarkdown("---\ntitle: T\n---\n> # Inside\n", "/d.md", "/", MarkdownRenderMode::reader);
    // A level-one heading inside a quotation is enough to keep the front matter title from being
    // inserted, and it also gives the document title.
    EXPECT_EQ(nested.bodyHTML, R"(<blockquote><h1 id="inside">Inside</h1></blockquote>)");
    EXPECT_EQ(nested.title, "Inside");

    const RenderedMarkdown crlf =
        renderMarkdown("---\r\ntitle: T\r\n---\r\n# H\r\n", "/d.md", "/", MarkdownRenderMode::reader);
    EXPECT_EQ(crlf.headings, (std::vector<HeadingItem>{{"h", 1, "H", 3}}));
}

TEST(HeadingSourceLine, FindsTheFirstHeadingWithTheIdentifier)
{
    EXPECT_EQ(headingSourceLine("# A\n\n## B\n", "b"), 2);
    EXPECT_EQ(headingSourceLine("# A\n\n## B\n", "c"), std::nullopt);
    // The result counts the front matter lines. The document has its own level-one heading, so no
    // title heading is added that would take the id t first.
    EXPECT_EQ(headingSourceLine("---\ntitle: T\n---\n# T\n", "t"), 3);
}

TEST(RenderMarkdown, HostileInputRendersWithoutOverflowOrBlowUp)
{
    const std::string quotes(200'000, '>');
    const std::string quoted = renderedBody(quotes + " x");
    EXPECT_TRUE(quoted.starts_with("<blockquote><blockquote>"));
    // Nesting beyond the bound on one line stays text.
    EXPECT_NE(quoted.find("<p>&gt;&gt;&gt;"), std::string::npos);

    // Twenty thousand list markers on one line ask for that many nested lists; the blank lines
    // after them must not cost a walk through the full depth each time.
    std::string items;
    for (int i = 0; i < 20'000; ++i) {
        items += "- ";
    }
    EXPECT_TRUE(renderedBody(items + "x" + std::string(20'000, '\n')).starts_with("<ul><li><ul><li>"));

    std::string lists;
    for (int i = 0; i < 1'000; ++i) {
        // Line i is indented by 2 * i spaces, one level deeper than the line before, so the source
        // holds 999000 spaces of indentation.
        lists.append(static_cast<std::size_t>(i) * 2, ' ').append("- x\n");
    }
    EXPECT_TRUE(renderedBody(lists).starts_with("<ul><li><p>x</p>"));

    // Each of these characters can open an inline element. A long run with no matching end would
    // be slow if every opener searched the rest of the text.
    for (const char c : {'[', '*', '`', '$', '_'}) {
        EXPECT_FALSE(renderedBody(std::string(100'000, c) + "a").empty()) << c;
    }

    std::string headings;
    for (int i = 0; i < 5'000; ++i) {
        headings += "# Same\n";
    }
    const RenderedMarkdown many = renderMarkdown(headings, "/d.md", "/", MarkdownRenderMode::reader);
    // The first heading gets same, the second same-2, so the last of 5000 gets same-5000.
    EXPECT_EQ(many.headings.back().id(), "same-5000");

    std::string references = "[^a]: note\n\n";
    // Every reference to the one note needs its own id for the link back, numbered up to 5000.
    for (int i = 0; i < 5'000; ++i) {
        references += "[^a]";
    }
    EXPECT_NE(renderedBody(references).find(R"(id="fnref-a-5000")"), std::string::npos);
}

// Filling 2000 short rows up to 2000 columns would give 4000000 cells from a source of 12004
// bytes. The output must stay below twice the source size.
TEST(RenderMarkdown, WideTableOverManyShortRowsStaysText)
{
    std::string table = "|";
    for (int i = 0; i < 2'000; ++i) {
        table += "a|";
    }
    table += "\n|";
    for (int i = 0; i < 2'000; ++i) {
        table += "-|";
    }
    table += "\n";
    for (int i = 0; i < 2'000; ++i) {
        table += "x\n";
    }
    const std::string body = renderedBody(table);
    EXPECT_EQ(body.find("<table>"), std::string::npos);
    EXPECT_LT(body.size(), table.size() * 2);

    // A narrow table keeps its filled-up cells.
    EXPECT_EQ(renderedBody("| a | b |\n|---|---|\n| 1 |"),
              "<div class=\"table-scroll\"><table><thead><tr><th>a</th><th>b</th></tr></thead>"
              "<tbody><tr><td>1</td><td></td></tr></tbody></table></div>");
}

// The parser keeps its extensions' inline characters in one table for the
// whole process; renders on several threads must not disturb each other.
TEST(RenderMarkdown, ConcurrentRendersAgree)
{
    // Strikethrough and tables are both extensions, so each thread keeps using their inline
    // characters while the others parse.
    std::string tables;
    for (int i = 0; i < 300; ++i) {
        tables += "~~x~~\n\n| a | b |\n|---|---|\n| 1 | 2 |\n| 3 | 4 |\n\n";
    }
    // Shared by all threads, so it has to be atomic; a plain int would be a data race.
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        // The lambda captures by reference, so the strings and the counter must live until every
        // thread is joined. The table output is dropped: that render is there to overlap with the
        // compared one.
        threads.emplace_back([&] {
            for (int i = 0; i < 200; ++i) {
                if (renderedBody("a ~~b~~ c") != "<p>a <del>b</del> c</p>") {
                    ++wrong;
                }
                renderedBody(tables);
            }
        });
    }
    // The joins come before the counter is read, so it includes all 800 comparisons. A thread
    // destroyed while joinable would end the process.
    for (auto& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(wrong.load(), 0);
}

} // namespace
} // namespace tolm::rendering
