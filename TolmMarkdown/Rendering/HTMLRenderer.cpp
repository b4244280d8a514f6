/*
 * Turns Markdown text into a page's HTML body together with its list of headings and a title.
 * renderMarkdown splits off the front matter, parses the rest and drives HTMLRenderer in a fixed
 * order: an optional title heading, the walk over the tree, the definitions nobody refers to, and
 * the notes at the end. The walk appends to one output string, with enter on the way into a node
 * and leave on the way out; footnote bodies are cut out of that string again and kept until the
 * last two steps place them. Links and images are resolved through a FileProbe, once per
 * destination.
 */
#include "Rendering/HTMLRenderer.hpp"

#include "Platform/ImageTypes.hpp"
#include "Platform/UnicodeText.hpp"
#include "Rendering/DiskFileProbe.hpp"
#include "Rendering/FrontMatter.hpp"
#include "Rendering/HTMLEscaping.hpp"
#include "Rendering/HeadingIdentifiers.hpp"
#include "Rendering/LinkTarget.hpp"
#include "Rendering/MarkdownDocument.hpp"
#include "Rendering/PathComponents.hpp"
#include "Rendering/PathHelpers.hpp"
#include "Rendering/PercentEncoding.hpp"
#include "Rendering/ReadingConstructs.hpp"
#include "Rendering/TextTrimming.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <memory>
#include <memory_resource>
#include <unordered_map>
#include <vector>

namespace tolm::rendering {
namespace {

namespace fs = std::filesystem;
using ReadingConstructs::AlertKind;
using ReadingConstructs::Piece;

// Output bytes a heading adds beyond its source line, about: its tags, the
// identifier's attribute and a numbered identifier's suffix.
constexpr std::size_t kHeadingMarkupBytes = 24;
// A heading's line, about, for the room its text and identifier take.
constexpr std::size_t kHeadingLineBytes = 64;
// Where the headings' shared text buffer is left for a new one: its offsets
// and a heading's text and identifier fit 32 bits.
constexpr std::size_t kHeadingTextsLimit = std::size_t{1} << 31;
constexpr std::string_view kBrokenLinkOpen = R"(<span class="broken-link" title="This link cannot be opened">)";

// A 64-bit number takes at most 20 characters with its sign, so the 24 bytes suffice and to_chars
// cannot run out of room.
void appendNumber(std::string& out, long long number)
{
    std::array<char, 24> digits{};
    const auto result = std::to_chars(digits.data(), digits.data() + digits.size(), number);
    out.append(digits.data(), result.ptr);
}

// Line breaks in `text`: LF, CR LF (once) and a lone CR.
int lineBreakCount(std::string_view text)
{
    int count = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++count;
        } else if (text[i] == '\r') {
            ++count;
            // Steps over the LF of a CR LF pair so that it is not counted again: "a\r\nb\rc" has 2
            // breaks.
            if (i + 1 < text.size() && text[i + 1] == '\n') {
                ++i;
            }
        }
    }
    return count;
}

// The plain text of a heading or an image description appended to `text`:
// text and code as they are, breaks as spaces, inline HTML left out.
void appendPlainText(std::string& text, MarkdownNode node)
{
    // Most headings and descriptions are one text: no walk needed.
    const MarkdownNode first = node.firstChild();
    if (first && !first.nextSibling() && first.kind() == MarkdownNodeKind::text) {
        text.append(first.literal());
        return;
    }
    MarkdownWalker walker(node);
    while (const auto step = walker.next()) {
        if (!step->entering) {
            continue;
        }
        switch (step->node.kind()) {
        case MarkdownNodeKind::text:
        case MarkdownNodeKind::inlineCode:
            text.append(step->node.literal());
            break;
        case MarkdownNodeKind::softBreak:
        case MarkdownNodeKind::lineBreak:
            text.push_back(' ');
            break;
        // Emphasis, links and the like add nothing themselves; the texts inside them come as later
        // steps of the walk.
        default:
            break;
        }
    }
}

std::string plainText(MarkdownNode node)
{
    std::string text;
    appendPlainText(text, node);
    return text;
}

// Decides whether a front matter title is rendered as the page's level one heading. Headings
// inside containers such as block quotes count too, and the search ends at the first match.
// Paragraphs, tables and other headings are not descended into, as no heading can lie inside them.
bool hasLevelOneHeading(MarkdownNode document)
{
    MarkdownWalker walker(document);
    while (const auto step = walker.next()) {
        if (!step->entering) {
            continue;
        }
        switch (step->node.kind()) {
        case MarkdownNodeKind::heading:
            if (step->node.headingLevel() == 1) {
                return true;
            }
            walker.skipChildren(step->node);
            break;
        case MarkdownNodeKind::paragraph:
        case MarkdownNodeKind::table:
            walker.skipChildren(step->node);
            break;
        default:
            break;
        }
    }
    return false;
}

// The null test comes first because callers pass a sibling that may not exist, such as the one
// after an alert's marker.
bool isLineBreak(MarkdownNode node)
{
    return node && (node.kind() == MarkdownNodeKind::softBreak || node.kind() == MarkdownNodeKind::lineBreak);
}

// inAppLinkURL appended to `out`, its one "&" written as `ampersand`: the
// values are percent-encoded, so "&amp;" makes it an attribute value as is.
void appendInAppLinkURL(std::string& out, std::string_view relativePath, const std::optional<std::string>& anchor,
                        std::string_view ampersand)
{
    out.append("tolmmarkdown://open?rel=");
    appendPercentEncodedQueryValue(out, relativePath);
    // An empty anchor is left out just like a missing one, so no "anchor=" without a value is
    // written.
    if (anchor && !anchor->empty()) {
        out.append(ampersand);
        out.append("anchor=");
        appendPercentEncodedQueryValue(out, *anchor);
    }
}

// Answers without the disk that no path lies in any folder and nothing can be read.
class NothingOnDisk final : public FileProbe {
public:
    std::optional<std::string> relativePath(std::string_view, std::string_view) override { return std::nullopt; }
    bool isReadable(std::string_view) override { return false; }
};

// The state of one render, meant for a single use: renderTitleHeading if wanted, renderDocument,
// placeUnreferencedDefinitions, renderFootnotes, then takeHeadings, all with the same output
// string. The tree must outlive the object, since maps and lists hold views into it, and the probe
// is held by reference. The arena has to stay declared ahead of the maps that allocate from it, so
// that it is destroyed after them.
class HTMLRenderer {
    // What the walk learns of a defined note.
    struct Note {
        // Set by the first reference, whether in running text or in an image description. It
        // decides where the body ends up: in the notes at the end, or back in its place as a
        // paragraph.
        bool referenced = false;
        // Counts the references written as links, which numbers their identifiers. One in an image
        // description does not count.
        int uses = 0;
        // The definition's finished HTML without its marker and without a surrounding paragraph,
        // filled by leaveParagraph.
        std::string body;
    };

public:
    HTMLRenderer(const fs::path& documentURL, const fs::path& root, MarkdownRenderMode mode, FileProbe& probe,
                 int lineOffset, MarkdownNode document)
        : documentFolder_(documentURL.parent_path().native()),
          root_(root.native()),
          probe_(probe),
          mode_(mode),
          lineOffset_(lineOffset),
          footnotes_(ReadingConstructs::FootnoteIndex::definitionsOf(document))
    {
        // The definitions are known before the walk starts, so a reference that stands ahead of
        // its definition is recognised as well. After this loop no entry is added to the map; the
        // lookups by identifier elsewhere rely on finding one.
        notes_.reserve(footnotes_.definitions().size());
        for (const ReadingConstructs::Definition& definition : footnotes_.definitions()) {
            notes_.emplace(definition.id, Note{});
        }
    }

    // Moves the list out, so it belongs after renderFootnotes, which may still add the "Notes"
    // heading.
    std::vector<HeadingItem> takeHeadings() { return std::move(headings_); }

    // Comes before the walk so that the title claims its identifier first and a heading of the
    // same text further down gets a different one. It has no source line, since no heading in the
    // document stands behind it.
    void renderTitleHeading(const std::string& title, std::string& out)
    {
        const std::string id = headingIDs_.next(title);
        headings_.emplace_back(id, 1, title, std::nullopt);
        out.append("<h1 id=\"");
        out.append(id);
        out.append("\">");
        appendEscapedHTML(out, title);
        out.append("</h1>");
    }

    // `textBytes`: the size of the text parsed into `document`.
    void renderDocument(MarkdownNode document, std::size_t textBytes, std::string& out)
    {
        // Most headings stand at the top level: room for them at once spares
        // moving the list as it grows.
        std::size_t topLevelHeadings = 0;
        for (MarkdownNode child = document.firstChild(); child; child = child.nextSibling()) {
            topLevelHeadings += child.kind() == MarkdownNodeKind::heading ? 1 : 0;
        }
        headings_.reserve(headings_.size() + topLevelHeadings);
        // The slugs together are about as long as the headings' text: at
        // most the document's.
        headingIDs_.reserve(headings_.size() + topLevelHeadings, textBytes);
        // The headings' texts and identifiers: a slug is at most half as
        // long again as its text, and most headings are short lines, so
        // growing is rare; pages beyond those written are never touched.
        headingTexts_->reserve(headingTexts_->size() + std::min(textBytes, topLevelHeadings * kHeadingLineBytes) * 3);
        // A heading's markup and identifier can be several times its source
        // line ("# a" becomes <h1 id="a-1000">a</h1>): room for them too
        // spares copying the page as it grows.
        out.reserve(out.capacity() + topLevelHeadings * kHeadingMarkupBytes);
        MarkdownWalker walker(document);
        while (const auto step = walker.next()) {
            if (step->entering) {
                enter(walker, step->node, out);
            } else {
                leave(step->node, out);
            }
        }
    }

    // Definitions that nothing refers to stay in place as paragraphs that
    // show their marker. Only the whole walk tells which they are, so their
    // places were kept and they go in now.
    void placeUnreferencedDefinitions(std::string& out)
    {
        // The places ascend, because the walk records each one at the current end of the output,
        // so a single pass can copy the stretch before each place and then the paragraph.
        // Neighbouring definitions share a place, and the stretch between them is empty. The
        // offsets hold for the output as the walk left it: nothing may be inserted into it before
        // this runs.
        std::string placed;
        std::size_t copied = 0;
        for (const auto& [position, definition] : definitionPlaces_) {
            const Note& note = notes_.find(definition->id)->second;
            if (note.referenced) {
                continue;
            }
            if (placed.empty()) {
                placed.reserve(out.size() + out.size() / 8);
            }
            placed.append(out, copied, position - copied);
            placed.append("<p>");
            appendEscapedHTML(placed, definition->prefix);
            placed.append(note.body);
            placed.append("</p>");
            copied = position;
        }
        // A single definition at the very start leaves `copied` at 0, which is why `placed` is
        // tested too. When nothing was placed, the output stays as it is without a copy.
        if (copied > 0 || !placed.empty()) {
            placed.append(out, copied);
            out = std::move(placed);
        }
    }

    // Writes the referenced notes in the order of their first reference, under a heading that
    // appears only when there is at least one.
    void renderFootnotes(std::string& out)
    {
        bool headingEmitted = false;
        for (const auto& [id, notePointer] : order_) {
            const Note& note = *notePointer;
            if (!headingEmitted) {
                headingEmitted = true;
                // Taken from the same source as the other headings' identifiers, so it stays
                // unique even when the document has a "Notes" heading of its own.
                const std::string headingID = headingIDs_.next("Notes");
                headings_.emplace_back(headingID, 2, "Notes", std::nullopt);
                out.append("<h2 id=\"");
                out.append(headingID);
                out.append("\">Notes</h2>");
            }
            // This identifier is what the references' links point to; the "Back" link leads to the
            // first reference, whose identifier carries no number.
            out.append("<p id=\"fn-");
            appendEscapedHTML(out, id);
            out.append("\">");
            if (!note.body.empty()) {
                out.append(note.body);
                out.push_back(' ');
            }
            out.append("<a href=\"#fnref-");
            appendEscapedHTML(out, id);
            out.append("\">Back</a></p>");
        }
    }

private:
    // Writes what stands before a node's children, or the whole markup of a node without any.
    // leave writes the matching end and must make the same choice wherever the opening depends on
    // a condition, as with list items and links: change the two together.
    void enter(MarkdownWalker& walker, MarkdownNode node, std::string& out)
    {
        switch (node.kind()) {
        case MarkdownNodeKind::heading:
            enterHeading(node, out);
            break;
        case MarkdownNodeKind::paragraph:
            enterParagraph(walker, node, out);
            break;
        case MarkdownNodeKind::blockQuote:
            enterBlockQuote(node, out);
            break;
        case MarkdownNodeKind::unorderedList:
            out.append("<ul>");
            break;
        case MarkdownNodeKind::orderedList: {
            const unsigned start = node.orderedListStart();
            if (start <= 1) {
                out.append("<ol>");
            } else {
                out.append("<ol start=\"");
                appendNumber(out, start);
                out.append("\">");
            }
            break;
        }
        case MarkdownNodeKind::listItem:
            // A task's label is opened here around the item's content; leave tests the checkbox
            // again to close it.
            switch (node.checkbox()) {
            case ListItemCheckbox::none:
                out.append("<li>");
                break;
            case ListItemCheckbox::checked:
                out.append(R"(<li class="task"><label><input type="checkbox" disabled checked> )");
                break;
            case ListItemCheckbox::unchecked:
                out.append(R"(<li class="task"><label><input type="checkbox" disabled> )");
                break;
            }
            break;
        case MarkdownNodeKind::codeBlock:
            renderCodeBlock(node, out);
            break;
        case MarkdownNodeKind::htmlBlock:
            // Raw HTML in a document is shown as its source text and does not become part of the
            // page's markup; inline HTML is escaped in the same way.
            out.append(R"(<pre class="raw-html"><code>)");
            appendEscapedHTML(out, node.literal());
            out.append("</code></pre>");
            break;
        case MarkdownNodeKind::thematicBreak:
            out.append("<hr>");
            break;
        case MarkdownNodeKind::table:
            // Reset for each table, as the previous one left it set.
            tableBodyOpen_ = false;
            out.append(R"(<div class="table-scroll"><table>)");
            break;
        case MarkdownNodeKind::tableHead:
            inTableHead_ = true;
            out.append("<thead><tr>");
            break;
        case MarkdownNodeKind::tableRow:
            // Normally the end of the head has opened the body already; this covers a row that
            // comes without a head before it.
            if (!tableBodyOpen_) {
                tableBodyOpen_ = true;
                out.append("<tbody>");
            }
            out.append("<tr>");
            break;
        case MarkdownNodeKind::tableCell:
            out.append(inTableHead_ ? "<th>" : "<td>");
            break;
        case MarkdownNodeKind::text:
            // The skipped node is the one that holds a footnote definition's or an alert's marker.
            // enterParagraph has already written what follows a definition's marker, so rendering
            // the node here would show that twice.
            if (node != skippedText_) {
                renderTextRun(node.literal(), out);
            }
            break;
        case MarkdownNodeKind::softBreak:
            if (node != skippedBreak_) {
                out.push_back('\n');
            }
            break;
        case MarkdownNodeKind::lineBreak:
            if (node != skippedBreak_) {
                out.append("<br>");
            }
            break;
        case MarkdownNodeKind::inlineCode:
            out.append("<code>");
            appendEscapedHTML(out, node.literal());
            out.append("</code>");
            break;
        case MarkdownNodeKind::inlineHTML:
            appendEscapedHTML(out, node.literal());
            break;
        case MarkdownNodeKind::emphasis:
            out.append("<em>");
            break;
        case MarkdownNodeKind::strong:
            out.append("<strong>");
            break;
        case MarkdownNodeKind::strikethrough:
            out.append("<del>");
            break;
        case MarkdownNodeKind::link:
            enterLink(node, out);
            break;
        case MarkdownNodeKind::image:
            renderImage(node, out);
            // renderImage has turned the description into plain text, so the walk must not render
            // the same children again behind the image.
            walker.skipChildren(node);
            break;
        case MarkdownNodeKind::document:
        case MarkdownNodeKind::other:
            // These have no markup of their own; the walk still goes on into their children.
            break;
        }
    }

    void leave(MarkdownNode node, std::string& out)
    {
        switch (node.kind()) {
        case MarkdownNodeKind::heading:
            out.append("</h");
            // Clamped like the level in enterHeading, so that the opening and closing tags agree.
            out.push_back(static_cast<char>('0' + std::clamp(node.headingLevel(), 1, 6)));
            out.push_back('>');
            break;
        case MarkdownNodeKind::paragraph:
            leaveParagraph(node, out);
            break;
        case MarkdownNodeKind::blockQuote:
            out.append("</blockquote>");
            break;
        case MarkdownNodeKind::unorderedList:
            out.append("</ul>");
            break;
        case MarkdownNodeKind::orderedList:
            out.append("</ol>");
            break;
        case MarkdownNodeKind::listItem:
            out.append(node.checkbox() == ListItemCheckbox::none ? "</li>" : "</label></li>");
            break;
        case MarkdownNodeKind::table:
            // The flag is set after a head even when no row followed, so the second form serves a
            // table that had neither: it gets an empty body.
            out.append(tableBodyOpen_ ? "</tbody></table></div>" : "<tbody></tbody></table></div>");
            break;
        case MarkdownNodeKind::tableHead:
            inTableHead_ = false;
            // The body is opened together with the end of the head, so the first row must not open
            // another.
            tableBodyOpen_ = true;
            out.append("</tr></thead><tbody>");
            break;
        case MarkdownNodeKind::tableRow:
            out.append("</tr>");
            break;
        case MarkdownNodeKind::tableCell:
            out.append(inTableHead_ ? "</th>" : "</td>");
            break;
        case MarkdownNodeKind::emphasis:
            out.append("</em>");
            break;
        case MarkdownNodeKind::strong:
            out.append("</strong>");
            break;
        case MarkdownNodeKind::strikethrough:
            out.append("</del>");
            break;
        case MarkdownNodeKind::link:
            // enterLink pushes exactly one entry for each link, and links close in reverse order,
            // so the last entry belongs to this one.
            out.append(linkClosers_.back());
            linkClosers_.pop_back();
            break;
        default:
            break;
        }
    }

    // Appends the heading's text and then its identifier to the shared buffer, and records only
    // offsets and lengths in the list. For the text "Setup" written at offset 100, the text takes
    // 100 to 104 and the identifier starts at 105.
    void enterHeading(MarkdownNode node, std::string& out)
    {
        // Offsets into the shared buffer are 32 bits: a buffer that large starts a new one.
        if (headingTexts_->size() > kHeadingTextsLimit) {
            // A new string rather than a cleared one: the headings recorded so far still share the
            // old buffer and read their text from it.
            headingTexts_ = std::make_shared<std::string>();
        }
        std::string& texts = *headingTexts_;
        const std::size_t start = texts.size();
        appendPlainText(texts, node);
        const std::size_t textLength = texts.size() - start;
        headingIDs_.appendNext(texts, std::string_view(texts).substr(start, textLength));
        const std::size_t idLength = texts.size() - start - textLength;
        const int level = std::clamp(node.headingLevel(), 1, 6);
        std::optional<int> sourceLine;
        if (const auto line = node.startLine()) {
            sourceLine = lineOffset_ + *line - 1;
        }
        headings_.emplace_back(headingTexts_, start, textLength, idLength, level, sourceLine);
        // Heading identifiers hold letters, marks, numbers and "-" only:
        // nothing to escape.
        const char open[] = {'<', 'h', static_cast<char>('0' + level), ' ', 'i', 'd', '=', '"'};
        // The array is built from single characters and has no terminator, so its size is exactly
        // the 8 bytes to write.
        out.append(open, sizeof open);
        out.append(texts, start + textLength, idLength);
        out.append("\">");
    }

    void enterParagraph(MarkdownWalker& walker, MarkdownNode node, std::string& out)
    {
        // Kept because leaveParagraph may take back everything written since, for a definition or
        // for an alert's paragraph that turns out empty.
        paragraphStart_ = out.size();
        // Cleared first, since the alert case below returns early and leaveParagraph reads this
        // pointer to tell a definition from an ordinary paragraph.
        definitionParagraph_ = nullptr;
        if (node == alertParagraph_) {
            out.append("<p>");
            return;
        }
        definitionParagraph_ = footnotes_.definition(node);
        if (definitionParagraph_ != nullptr) {
            // The first text holds the marker: the walk skips that node, and `tail` is rendered in
            // its place. No paragraph tag is written, because the body gets its wrapping later,
            // from renderFootnotes or placeUnreferencedDefinitions.
            skippedText_ = node.firstChild();
            renderTextRun(definitionParagraph_->tail, out);
            return;
        }
        if (const auto math = ReadingConstructs::displayMath(node)) {
            out.append(R"(<span class="math display">)");
            appendEscapedHTML(out, *math);
            out.append("</span>");
            walker.skipChildren(node);
            // No paragraph was opened for the formula; leaveParagraph compares against this node
            // so that it does not close one.
            displayMathParagraph_ = node;
            return;
        }
        out.append("<p>");
    }

    void leaveParagraph(MarkdownNode node, std::string& out)
    {
        if (node == displayMathParagraph_) {
            return;
        }
        if (node == alertParagraph_) {
            // The marker line alone leaves no paragraph behind.
            if (out.size() == paragraphStart_ + 3) {
                // The 3 is the length of the opening paragraph tag: nothing was written after it,
                // so the tag is removed again.
                out.resize(paragraphStart_);
            } else {
                out.append("</p>");
            }
            return;
        }
        if (definitionParagraph_ != nullptr) {
            // The definition was rendered at the end of the output like other text and is cut off
            // here. With paragraphStart_ at 420 and 500 bytes written, the last 80 become the
            // note's body, the output shrinks back to 420, and 420 is remembered as the place.
            notes_.find(definitionParagraph_->id)->second.body.assign(out, paragraphStart_);
            out.resize(paragraphStart_);
            definitionPlaces_.emplace_back(paragraphStart_, definitionParagraph_);
            return;
        }
        out.append("</p>");
    }

    void enterBlockQuote(MarkdownNode node, std::string& out)
    {
        const auto kind = ReadingConstructs::alertKind(node);
        if (!kind) {
            out.append("<blockquote>");
            return;
        }
        // Indexed by the value of the kind, so the labels must stand in the order of AlertKind's
        // enumerators, and a new kind needs a label here.
        static constexpr std::array<std::string_view, 5> kLabels = {"Note", "Tip", "Important", "Warning", "Caution"};
        const bool strong = *kind == AlertKind::warning || *kind == AlertKind::caution;
        out.append(strong ? R"(<blockquote class="alert alert-strong">)" : R"(<blockquote class="alert">)");
        out.append(R"(<p class="alert-label">)");
        out.append(kLabels[static_cast<std::size_t>(*kind)]);
        out.append("</p>");
        // The marker is taken to be the first text of the quote's first paragraph. Nothing of it
        // is written here: the walk reaches these nodes later and recognises them by comparing
        // them with the ones stored.
        alertParagraph_ = node.firstChild();
        skippedText_ = alertParagraph_.firstChild();
        const MarkdownNode second = skippedText_.nextSibling();
        // The break after the marker is dropped so that the alert's text does not begin with an
        // empty line. Otherwise a null node replaces the break remembered from an earlier alert.
        skippedBreak_ = isLineBreak(second) ? second : MarkdownNode();
    }

    void renderCodeBlock(MarkdownNode node, std::string& out)
    {
        const auto language = node.codeLanguage();
        // Lower-casing makes "Mermaid" and "mermaid" the same language and gives the label and the
        // class name one spelling. A missing language becomes an empty string and leads to the
        // plain block below.
        const std::string lang = language ? platform::lowercasedInRootLocale(*language) : std::string();
        if (lang == "mermaid") {
            out.append(R"(<div class="mermaid" id="mermaid-)");
            // Incremented before use, so the diagrams of a page are numbered from 1 and their
            // identifiers stay distinct.
            appendNumber(out, ++mermaidCount_);
            out.append("\">");
            appendEscapedHTML(out, node.literal());
            out.append("</div>");
        } else if (!lang.empty()) {
            out.append(R"(<div class="code-block"><div class="code-lang">)");
            appendEscapedHTML(out, lang);
            out.append(R"(</div><pre><code class="language-)");
            appendEscapedHTML(out, lang);
            out.append("\">");
            appendEscapedHTML(out, node.literal());
            out.append("</code></pre></div>");
        } else {
            out.append("<pre><code>");
            appendEscapedHTML(out, node.literal());
            out.append("</code></pre>");
        }
    }

    void renderTextRun(std::string_view text, std::string& out)
    {
        // Most text holds neither: memchr finds that faster than the split's walk.
        if (text.find('$') == std::string_view::npos &&
            (notes_.empty() || text.find('[') == std::string_view::npos)) {
            // A "[" alone does not matter when the document defines no notes, as there is nothing
            // a reference could name.
            appendEscapedHTML(out, text);
            return;
        }
        // Splits the run into text, formulas and footnote references. Each piece is escaped on its
        // own, so the markup written around it stays intact.
        ReadingConstructs::forEachPiece(text, notes_, [&](const Piece& piece) {
            switch (piece.kind) {
            case Piece::Kind::text:
                appendEscapedHTML(out, piece.text);
                break;
            case Piece::Kind::inlineMath:
                out.append(R"(<span class="math inline">)");
                appendEscapedHTML(out, piece.text);
                out.append("</span>");
                break;
            case Piece::Kind::displayMath:
                out.append(R"(<span class="math display">)");
                appendEscapedHTML(out, piece.text);
                out.append("</span>");
                break;
            case Piece::Kind::footnote:
                renderFootnoteReference(piece.text, out);
                break;
            }
        });
    }

    // The notes list footnotes in the order of their first reference,
    // wherever it stands.
    Note& recordReference(std::string_view id)
    {
        // The result is used without a check: `id` must be that of a defined note, so forEachPiece
        // may report only those as footnotes.
        const auto found = notes_.find(id);
        Note& note = found->second;
        if (!note.referenced) {
            note.referenced = true;
            // Stores the map's own key, a view into the tree, and a pointer to the note. Both stay
            // valid, because an unordered_map does not move its elements.
            order_.emplace_back(found->first, &note);
        }
        return note;
    }

    void renderFootnoteReference(std::string_view id, std::string& out)
    {
        // The count before this use: the first reference gets 0 and an identifier without a
        // number, the second gets 1 and the suffix "-2". That keeps identifiers distinct and
        // leaves the plain one as the target of the "Back" link.
        const int n = recordReference(id).uses++;
        out.append(R"(<sup class="footnote-ref" id="fnref-)");
        appendEscapedHTML(out, id);
        if (n > 0) {
            out.push_back('-');
            appendNumber(out, n + 1);
        }
        out.append("\"><a href=\"#fn-");
        appendEscapedHTML(out, id);
        out.append("\">");
        appendEscapedHTML(out, id);
        out.append("</a></sup>");
    }

    // A link's opening markup lies in linkOpenings_, one text for all.
    struct LinkMarkup {
        // An offset instead of a view, because the shared text may move in memory as it grows.
        std::size_t openStart = 0;
        std::size_t openSize = 0;
        // Views string literals only, so copies of it on linkClosers_ stay valid whatever happens
        // to the map.
        std::string_view close;
    };

    void enterLink(MarkdownNode node, std::string& out)
    {
        const auto destination = node.destination();
        if (!destination) {
            // leave takes one entry off for each link, so a link without a destination needs one
            // too. It is empty: the content is shown with no markup around it.
            linkClosers_.push_back({});
            return;
        }
        // Documents repeat their links; classifying one resolves paths on disk.
        auto found = linkMarkups_.find(*destination);
        if (found == linkMarkups_.end()) {
            found = linkMarkups_.emplace(*destination, linkMarkup(*destination)).first;
        }
        out.append(linkOpenings_, found->second.openStart, found->second.openSize);
        linkClosers_.push_back(found->second.close);
    }

    // Appends the opening markup for one destination to linkOpenings_ and returns where it lies,
    // with the closing tag to match. An anchor leads within the page, a document in the folder to
    // an in-app address, and an external target to its own URL; whatever remains is marked as a
    // broken link.
    LinkMarkup linkMarkup(std::string_view destination)
    {
        const LinkTarget::PageTarget target = LinkTarget::classifyForPage(destination, documentFolder_, root_, probe_);
        std::string& open = linkOpenings_;
        LinkMarkup markup;
        markup.openStart = open.size();
        if (const auto* anchor = std::get_if<LinkTarget::Anchor>(&target)) {
            open.append("<a href=\"#");
            appendEscapedHTML(open, anchor->id);
            open.append("\">");
            markup.close = "</a>";
        } else if (const auto* document = std::get_if<LinkTarget::DocumentInFolder>(&target)) {
            // In this mode a link to another document is only styled text without an address.
            if (mode_ == MarkdownRenderMode::finderPreview) {
                open.append(R"(<span class="doc-link">)");
                markup.close = "</span>";
            } else {
                open.append("<a href=\"");
                appendInAppLinkURL(open, document->relativePath, document->anchor, "&amp;");
                open.append("\">");
                markup.close = "</a>";
            }
        } else if (const auto* external = std::get_if<LinkTarget::External>(&target)) {
            open.append("<a href=\"");
            appendEscapedHTML(open, external->url);
            open.append(R"(" rel="noopener noreferrer">)");
            markup.close = "</a>";
        } else {
            open.append(kBrokenLinkOpen);
            markup.close = "</span>";
        }
        // What was appended since openStart: if the shared text grew from 200 to 260 bytes, this
        // opening is 60 long.
        markup.openSize = open.size() - markup.openStart;
        return markup;
    }

    void renderImage(MarkdownNode node, std::string& out)
    {
        if (!notes_.empty()) {
            // Done ahead of the early returns below, so a note is listed even when the image that
            // refers to it cannot be shown.
            recordReferencesInDescription(node);
        }
        // Escaped once here and then used both as an attribute and as the text of the missing
        // image figure, which expects escaped text.
        const std::string alt = escapeHTML(plainText(node));
        const auto destination = node.destination();
        const std::string_view source = destination ? trimmedWhitespace(*destination) : std::string_view();
        if (source.empty()) {
            appendMissingImageFigure(out, alt);
            return;
        }
        // Lower-casing leaves no other character an ASCII letter of these.
        for (const std::string_view remote : {"http://", "https://", "javascript:", "data:"}) {
            // Sources with these prefixes are not resolved at all: the page shows a placeholder
            // with the description, or a fixed text when there is none.
            if (startsWithIgnoringASCIICase(source, remote)) {
                appendMissingImageFigure(out, alt.empty() ? std::string_view("Remote image not loaded") : alt);
                return;
            }
        }
        auto asset = imageURLs_.find(source);
        if (asset == imageURLs_.end()) {
            // Failures are kept as well, as an empty optional, so a missing image that is used
            // many times asks the probe only once.
            asset = imageURLs_.emplace(source, localImageURL(source)).first;
        }
        if (asset->second) {
            out.append("<img src=\"");
            appendEscapedHTML(out, *asset->second);
            out.append("\" alt=\"");
            out.append(alt);
            out.append("\">");
        } else {
            appendMissingImageFigure(out, alt);
        }
    }

    // A description shows its text plainly, but a note it refers to is listed.
    void recordReferencesInDescription(MarkdownNode image)
    {
        MarkdownWalker walker(image);
        while (const auto step = walker.next()) {
            if (step->entering && step->node.kind() == MarkdownNodeKind::text) {
                ReadingConstructs::forEachPiece(step->node.literal(), notes_, [&](const Piece& piece) {
                    if (piece.kind == Piece::Kind::footnote) {
                        // Marks the note as referenced but leaves `uses` alone: no link is written
                        // here, so the first one in running text still gets the identifier without
                        // a number.
                        recordReference(piece.text);
                    }
                });
            }
        }
    }

    // Whether a file name's extension is a picture format's. The type
    // depends on the extension alone, and documents repeat theirs: the last
    // answer is kept.
    bool hasImageExtension(std::string_view name)
    {
        const std::size_t dot = name.rfind('.');
        // Names with no extension as paths see it: "", ".", "..", ".png".
        if (dot == std::string_view::npos || dot == 0 || name == "..") {
            return false;
        }
        const std::string_view extension = name.substr(dot);
        // lastExtension_ starts out empty while an extension holds at least its dot, so the first
        // name is looked up and does not hit the initial value.
        if (extension != lastExtension_) {
            lastExtension_.assign(extension);
            // The "x" makes it a proper file name: a path that is just ".png" counts as a name
            // without an extension.
            lastExtensionIsImage_ = platform::imageTypeOf(fs::path("x" + lastExtension_)) != nullptr;
        }
        return lastExtensionIsImage_;
    }

    // The asset URL of a readable image file inside the root folder.
    std::optional<std::string> localImageURL(std::string_view source)
    {
        const std::string path = percentDecodedOrSelf(source);
        // A percent-encoded zero byte decodes to a real one, at which system calls that take C
        // strings would end the path early.
        if (path.find('\0') != std::string::npos) {
            return std::nullopt;
        }
        const std::string candidate = appendingPathComponents(documentFolder_, path);
        // Checked before the probe, so a name that is no picture's costs no disk access. Without a
        // slash rfind gives npos, which plus 1 wraps to 0, and the whole string is the name.
        if (!hasImageExtension(std::string_view(candidate).substr(candidate.rfind('/') + 1))) {
            return std::nullopt;
        }
        const auto relative = probe_.relativePath(candidate, root_);
        // Both must hold: the file lies within the root after links are resolved, and this process
        // can read it.
        if (!relative || !probe_.isReadable(candidate)) {
            return std::nullopt;
        }
        return assetImageURL(*relative);
    }

    // The per-note and per-destination records live as long as the render:
    // allocated from one arena and given back at once.
    std::pmr::monotonic_buffer_resource arena_;
    std::string documentFolder_;
    std::string root_;
    FileProbe& probe_;
    MarkdownRenderMode mode_;
    // The number of line breaks in front of the parsed body, added to each heading's line.
    int lineOffset_;
    std::vector<HeadingItem> headings_;
    // The text and identifier of every heading of the walk, one after another.
    std::shared_ptr<std::string> headingTexts_ = std::make_shared<std::string>();
    // Shared by the title, the document's headings and the notes' heading, so that identifiers are
    // unique across the page.
    UniqueHeadingIDs headingIDs_;
    bool inTableHead_ = false;
    // True from the end of a table's head, or from its first row, until the next table starts.
    bool tableBodyOpen_ = false;
    long long mermaidCount_ = 0;
    // definitionPlaces_ and definitionParagraph_ point into its definitions, so it must not change
    // while a render runs.
    ReadingConstructs::FootnoteIndex footnotes_;
    // By identifier (views into the tree, which outlives the walk).
    std::pmr::unordered_map<std::string_view, Note> notes_{&arena_};
    // Referenced notes in the order of their first reference.
    std::vector<std::pair<std::string_view, const Note*>> order_;
    // Where each definition paragraph stood in the output.
    std::vector<std::pair<std::size_t, const ReadingConstructs::Definition*>> definitionPlaces_;
    // Closing markup of the links being rendered, innermost last.
    std::vector<std::string_view> linkClosers_;
    // By destination and image source (views into the tree).
    std::pmr::unordered_map<std::string_view, LinkMarkup> linkMarkups_{&arena_};
    std::string linkOpenings_;
    std::pmr::unordered_map<std::string_view, std::optional<std::string>> imageURLs_{&arena_};
    std::string lastExtension_;
    bool lastExtensionIsImage_ = false;
    // Paragraphs never nest, so one paragraph's state at a time.
    std::size_t paragraphStart_ = 0;
    // Set by enterParagraph and matched by node in leaveParagraph; the same goes for the alert's
    // paragraph below, which enterBlockQuote sets.
    MarkdownNode displayMathParagraph_;
    MarkdownNode alertParagraph_;
    // Set while the walk is inside a definition's paragraph, and null in the other paragraphs.
    const ReadingConstructs::Definition* definitionParagraph_ = nullptr;
    // The marker text of a footnote definition or an alert, and the break
    // after an alert's marker: rendered otherwise or not at all.
    MarkdownNode skippedText_;
    MarkdownNode skippedBreak_;
};

} // namespace

RenderedMarkdown renderMarkdown(std::string_view source, const fs::path& documentURL, const fs::path& root,
                                MarkdownRenderMode mode)
{
    DiskFileProbe probe;
    return renderMarkdown(source, documentURL, root, mode, probe);
}

// Runs the whole render. The title is the text of the first level one heading, or else of the
// first heading of any level, and stays unset when there are none.
RenderedMarkdown renderMarkdown(std::string_view source, const fs::path& documentURL, const fs::path& root,
                                MarkdownRenderMode mode, FileProbe& probe)
{
    std::string_view body = source;
    std::optional<std::string> frontMatterTitle;
    int lineOffset = 0;
    if (auto frontMatter = FrontMatter::parse(source)) {
        body = frontMatter->body;
        frontMatterTitle = std::move(frontMatter->title);
        if (source.ends_with(body)) {
            // The body is the end of the source, so the difference in size is what the front
            // matter took. A block of three lines, each with its break, gives an offset of 3,
            // which makes the headings' lines count from the start of the source.
            lineOffset = lineBreakCount(source.substr(0, source.size() - body.size()));
        }
    }

    const MarkdownDocument document = MarkdownDocument::parse(body);
    HTMLRenderer renderer(documentURL, root, mode, probe, lineOffset, document.root());
    std::string out;
    // A quarter on top of the text for the tags, a guess that saves copying the output as it
    // grows; longer output still works.
    out.reserve(body.size() + body.size() / 4);
    // The front matter's title becomes a heading only when the document has no level one heading
    // of its own, so that the page does not get two titles.
    if (frontMatterTitle && !hasLevelOneHeading(document.root())) {
        renderer.renderTitleHeading(*frontMatterTitle, out);
    }
    renderer.renderDocument(document.root(), body.size(), out);
    // References can stand after the definition they name, so which definitions stay in place is
    // known only once the whole tree has been walked.
    renderer.placeUnreferencedDefinitions(out);
    renderer.renderFootnotes(out);

    RenderedMarkdown rendered;
    rendered.headings = renderer.takeHeadings();
    // A heading made from the front matter's title is the first of level one and so wins;
    // otherwise the document's own level one heading takes precedence over the front matter.
    const auto levelOne = std::find_if(rendered.headings.begin(), rendered.headings.end(),
                                       [](const HeadingItem& heading) { return heading.level == 1; });
    if (levelOne != rendered.headings.end()) {
        rendered.title = levelOne->text();
    } else if (!rendered.headings.empty()) {
        rendered.title = rendered.headings.front().text();
    }
    rendered.bodyHTML = std::move(out);
    return rendered;
}

std::optional<int> headingSourceLine(std::string_view text, std::string_view headingID)
{
    // Headings do not depend on what links and images find on disk.
    NothingOnDisk nothing;
    // A full render, because identifiers depend on the headings before them: repeated texts are
    // numbered in order. The two paths only fill the parameters, as this probe finds nothing
    // whatever they are.
    const RenderedMarkdown rendered =
        renderMarkdown(text, fs::path("/document.md"), fs::path("/"), MarkdownRenderMode::reader, nothing);
    for (const HeadingItem& heading : rendered.headings) {
        if (heading.id() == headingID) {
            // Empty for headings without a source line, the front matter's title and "Notes", so
            // the caller gets the same answer as for an unknown identifier.
            return heading.sourceLine;
        }
    }
    return std::nullopt;
}

std::string inAppLinkURL(std::string_view relativePath, const std::optional<std::string>& anchor)
{
    std::string url;
    // A plain "&", since this is the address itself and not an attribute value inside the page.
    appendInAppLinkURL(url, relativePath, anchor, "&");
    return url;
}

std::string missingImageFigure(std::string_view escapedText)
{
    std::string figure;
    appendMissingImageFigure(figure, escapedText);
    return figure;
}

// The text goes in as it is, so the caller must have escaped it. An empty one is replaced by a
// fixed message, which keeps the figure from being blank.
void appendMissingImageFigure(std::string& out, std::string_view escapedText)
{
    out.append(R"(<figure class="missing-image"><span>)");
    out.append(escapedText.empty() ? std::string_view("Image unavailable") : escapedText);
    out.append("</span></figure>");
}

} // namespace tolm::rendering
