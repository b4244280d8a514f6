/*
 * Parses Markdown with cmark-gfm and gives access to the resulting tree through light node
 * handles, a walker and source positions. The text is first prepared with escapes and
 * placeholders, then parsed under a process-wide lock, and the placeholders are turned back inside
 * the finished tree. The document owns both the tree and the exact text it was parsed from,
 * because positions refer to that text. Handles and the views they return point into the tree, so
 * they must not outlive the document.
 */
#include "Rendering/MarkdownDocument.hpp"

#include "Rendering/MarkdownSourcePreparation.hpp"

#include <cmark-gfm-core-extensions.h>
#include <cmark-gfm-extension_api.h>
#include <cmark-gfm.h>
// The node layout, to read a literal in place: the public getter copies each
// text node's literal into its own allocation on first use.
#include <cmark-gfm/node.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <vector>

namespace tolm::rendering {
namespace {

// cmark getters return null for a field that a node does not have; here that becomes an empty
// view.
std::string_view stringOf(const char* text)
{
    return text == nullptr ? std::string_view() : std::string_view(text);
}

bool hasTypeName(cmark_node* node, const char* name)
{
    const char* typeName = cmark_node_get_type_string(node);
    return typeName != nullptr && std::strcmp(typeName, name) == 0;
}

struct ParserDeleter {
    void operator()(cmark_parser* parser) const { cmark_parser_free(parser); }
};

// This version of the parser switches the inline characters of its
// extensions on and off in one table shared by the whole process, at the
// start and end of every parse: two parses at once lose strikethrough (seen
// in tests), so parses take turns. The trees they make are independent.
std::mutex& parsingTurn()
{
    static std::mutex turn;
    return turn;
}

// The caller holds the parsing turn.
cmark_node* parseWithExtensions(std::string_view text)
{
    // Registration must come before the lookups below, which find extensions by name among the
    // registered ones. It is needed once per process.
    static std::once_flag registered;
    std::call_once(registered, [] { cmark_gfm_core_extensions_ensure_registered(); });
    std::unique_ptr<cmark_parser, ParserDeleter> parser(cmark_parser_new(CMARK_OPT_DEFAULT));
    // An extension that is not found is passed over, and its syntax is then parsed as ordinary
    // Markdown.
    for (const char* name : {"table", "strikethrough", "tasklist"}) {
        if (cmark_syntax_extension* extension = cmark_find_syntax_extension(name)) {
            cmark_parser_attach_syntax_extension(parser.get(), extension);
        }
    }
    cmark_parser_feed(parser.get(), text.data(), text.size());
    // The tree outlives the parser, which is freed on return; the caller must free the tree.
    return cmark_parser_finish(parser.get());
}

// 1-based inclusive lines of a code or HTML block.
struct LineRange {
    int first = 0;
    int last = 0;
};

// In document order, so by first line.
std::vector<LineRange> verbatimLines(cmark_node* root)
{
    std::vector<LineRange> ranges;
    MarkdownWalker walker{MarkdownNode(root)};
    while (const auto step = walker.next()) {
        // Only entering steps count, so a block is never recorded twice.
        if (!step->entering) {
            continue;
        }
        const MarkdownNodeKind kind = step->node.kind();
        if (kind == MarkdownNodeKind::codeBlock || kind == MarkdownNodeKind::htmlBlock) {
            ranges.push_back({cmark_node_get_start_line(step->node.raw()), cmark_node_get_end_line(step->node.raw())});
        } else if (kind == MarkdownNodeKind::paragraph || kind == MarkdownNodeKind::heading ||
                   kind == MarkdownNodeKind::table) {
            // No block starts inside these: their inlines need no visit.
            walker.skipChildren(step->node);
        }
    }
    return ranges;
}

// The escapes on lines outside `verbatim`; both are sorted by line.
std::vector<std::size_t> escapesOutside(const std::vector<markdown_source::LineEscape>& escapes,
                                        const std::vector<LineRange>& verbatim)
{
    std::vector<std::size_t> offsets;
    auto range = verbatim.begin();
    for (const auto& escape : escapes) {
        while (range != verbatim.end() && range->last < escape.line) {
            ++range;
        }
        if (range == verbatim.end() || range->first > escape.line) {
            offsets.push_back(escape.offset);
        }
    }
    return offsets;
}

// Byte offsets where lines start; CR, LF and a CR LF pair each end a line.
std::vector<std::size_t> lineStartsOf(std::string_view text)
{
    // The first line starts at 0 even in an empty text, so the table is never empty. "a\r\nb\n"
    // gives 0, 3 and 5; the last entry equals the text size because the text ends in a line break.
    std::vector<std::size_t> starts{0};
    for (std::size_t at = text.find_first_of("\r\n"); at != std::string_view::npos;
         at = text.find_first_of("\r\n", at)) {
        at += (text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n') ? 2 : 1;
        starts.push_back(at);
    }
    return starts;
}

void sortUnique(std::vector<std::size_t>& offsets)
{
    std::sort(offsets.begin(), offsets.end());
    offsets.erase(std::unique(offsets.begin(), offsets.end()), offsets.end());
}

// The characters that placeholders stood for, wherever the parser put them.
void restorePlaceholders(cmark_node* root)
{
    using Setter = int (*)(cmark_node*, const char*);
    // Works on a copy, since the value points into the node whose field the setter replaces. The
    // setter runs only when restoring reports true, which spares the other nodes a new allocation.
    const auto restore = [](cmark_node* node, const char* value, Setter set) {
        if (value == nullptr) {
            return;
        }
        std::string text(value);
        if (markdown_source::restorePlaceholders(text)) {
            set(node, text.c_str());
        }
    };
    cmark_iter* iter = cmark_iter_new(root);
    // Only the content of nodes changes during this walk, never the structure, so the iterator
    // stays valid.
    while (cmark_iter_next(iter) != CMARK_EVENT_DONE) {
        cmark_node* node = cmark_iter_get_node(iter);
        switch (cmark_node_get_type(node)) {
        case CMARK_NODE_TEXT:
        case CMARK_NODE_CODE:
        case CMARK_NODE_HTML_INLINE:
        case CMARK_NODE_HTML_BLOCK:
            restore(node, cmark_node_get_literal(node), cmark_node_set_literal);
            break;
        // The info string of a fence is stored apart from the code, so it needs its own restore.
        case CMARK_NODE_CODE_BLOCK:
            restore(node, cmark_node_get_literal(node), cmark_node_set_literal);
            restore(node, cmark_node_get_fence_info(node), cmark_node_set_fence_info);
            break;
        case CMARK_NODE_LINK:
        case CMARK_NODE_IMAGE:
            restore(node, cmark_node_get_url(node), cmark_node_set_url);
            restore(node, cmark_node_get_title(node), cmark_node_set_title);
            break;
        default:
            break;
        }
    }
    cmark_iter_free(iter);
}

} // namespace

MarkdownNodeKind MarkdownNode::kind() const
{
    switch (cmark_node_get_type(node_)) {
    case CMARK_NODE_DOCUMENT:
        return MarkdownNodeKind::document;
    case CMARK_NODE_BLOCK_QUOTE:
        return MarkdownNodeKind::blockQuote;
    case CMARK_NODE_LIST:
        return cmark_node_get_list_type(node_) == CMARK_ORDERED_LIST ? MarkdownNodeKind::orderedList
                                                                      : MarkdownNodeKind::unorderedList;
    case CMARK_NODE_ITEM:
        return MarkdownNodeKind::listItem;
    case CMARK_NODE_CODE_BLOCK:
        return MarkdownNodeKind::codeBlock;
    case CMARK_NODE_HTML_BLOCK:
        return MarkdownNodeKind::htmlBlock;
    case CMARK_NODE_PARAGRAPH:
        return MarkdownNodeKind::paragraph;
    case CMARK_NODE_HEADING:
        return MarkdownNodeKind::heading;
    case CMARK_NODE_THEMATIC_BREAK:
        return MarkdownNodeKind::thematicBreak;
    case CMARK_NODE_TEXT:
        return MarkdownNodeKind::text;
    case CMARK_NODE_SOFTBREAK:
        return MarkdownNodeKind::softBreak;
    case CMARK_NODE_LINEBREAK:
        return MarkdownNodeKind::lineBreak;
    case CMARK_NODE_CODE:
        return MarkdownNodeKind::inlineCode;
    case CMARK_NODE_HTML_INLINE:
        return MarkdownNodeKind::inlineHTML;
    case CMARK_NODE_EMPH:
        return MarkdownNodeKind::emphasis;
    case CMARK_NODE_STRONG:
        return MarkdownNodeKind::strong;
    case CMARK_NODE_LINK:
        return MarkdownNodeKind::link;
    case CMARK_NODE_IMAGE:
        return MarkdownNodeKind::image;
    default:
        break;
    }
    // Extension nodes have types registered at run time: tell them by name.
    const char* typeName = cmark_node_get_type_string(node_);
    if (typeName == nullptr) {
        return MarkdownNodeKind::other;
    }
    // Task list items count as plain list items here; checkbox() tells them apart.
    if (std::strcmp(typeName, "tasklist") == 0) {
        return MarkdownNodeKind::listItem;
    }
    if (std::strcmp(typeName, "table") == 0) {
        return MarkdownNodeKind::table;
    }
    if (std::strcmp(typeName, "table_header") == 0) {
        return MarkdownNodeKind::tableHead;
    }
    if (std::strcmp(typeName, "table_row") == 0) {
        return MarkdownNodeKind::tableRow;
    }
    if (std::strcmp(typeName, "table_cell") == 0) {
        return MarkdownNodeKind::tableCell;
    }
    if (std::strcmp(typeName, "strikethrough") == 0) {
        return MarkdownNodeKind::strikethrough;
    }
    return MarkdownNodeKind::other;
}

// Where there is no such node, the handle returned wraps a null pointer; the same goes for the
// three methods below.
MarkdownNode MarkdownNode::parent() const
{
    return MarkdownNode(cmark_node_parent(node_));
}

MarkdownNode MarkdownNode::firstChild() const
{
    return MarkdownNode(cmark_node_first_child(node_));
}

MarkdownNode MarkdownNode::lastChild() const
{
    return MarkdownNode(cmark_node_last_child(node_));
}

MarkdownNode MarkdownNode::nextSibling() const
{
    return MarkdownNode(cmark_node_next(node_));
}

// Walks the sibling chain, so the cost grows with the number of children.
std::size_t MarkdownNode::childCount() const
{
    std::size_t count = 0;
    for (cmark_node* child = cmark_node_first_child(node_); child != nullptr; child = cmark_node_next(child)) {
        ++count;
    }
    return count;
}

// Follows sibling links from the first child, and an index past the end gives a handle wrapping
// null. To visit all children, nextSibling() avoids starting over for each one.
MarkdownNode MarkdownNode::child(std::size_t index) const
{
    cmark_node* child = cmark_node_first_child(node_);
    for (; child != nullptr && index > 0; --index) {
        child = cmark_node_next(child);
    }
    return MarkdownNode(child);
}

// Zero-based: counts the siblings in front of this node, so a first child gives 0.
std::size_t MarkdownNode::indexInParent() const
{
    std::size_t index = 0;
    for (cmark_node* sibling = cmark_node_previous(node_); sibling != nullptr; sibling = cmark_node_previous(sibling)) {
        ++index;
    }
    return index;
}

// Lines count from 1, so zero or less means that the node has no source position.
std::optional<int> MarkdownNode::startLine() const
{
    const int line = cmark_node_get_start_line(node_);
    if (line <= 0) {
        return std::nullopt;
    }
    return line;
}

int MarkdownNode::headingLevel() const
{
    return cmark_node_get_heading_level(node_);
}

// The language is the first word of the info string: "  cpp numbered" gives "cpp". A missing,
// empty or blank info string gives nothing. The result is a view into the node, not a copy.
std::optional<std::string_view> MarkdownNode::codeLanguage() const
{
    std::string_view info = stringOf(cmark_node_get_fence_info(node_));
    const auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    std::size_t start = 0;
    while (start < info.size() && isSpace(info[start])) {
        ++start;
    }
    std::size_t end = start;
    while (end < info.size() && !isSpace(info[end])) {
        ++end;
    }
    if (end == start) {
        return std::nullopt;
    }
    return info.substr(start, end - start);
}

// The chunk carries its own length and the view is built from that, so no terminating NUL is
// needed. The view holds only as long as the node keeps this literal; setting a new one, as
// restorePlaceholders does, would leave it dangling.
std::string_view MarkdownNode::literal() const
{
    const auto view = [](const cmark_chunk& chunk) {
        return std::string_view(reinterpret_cast<const char*>(chunk.data), static_cast<std::size_t>(chunk.len));
    };
    switch (cmark_node_get_type(node_)) {
    case CMARK_NODE_TEXT:
    case CMARK_NODE_CODE:
    case CMARK_NODE_HTML_INLINE:
    case CMARK_NODE_HTML_BLOCK:
        return view(node_->as.literal);
    case CMARK_NODE_CODE_BLOCK:
        return view(node_->as.code.literal);
    default:
        return stringOf(cmark_node_get_literal(node_));
    }
}

// A negative start is raised to 0 before the cast, which would otherwise turn it into a huge
// unsigned number.
unsigned MarkdownNode::orderedListStart() const
{
    return static_cast<unsigned>(std::max(cmark_node_get_list_start(node_), 0));
}

ListItemCheckbox MarkdownNode::checkbox() const
{
    // The checked state means something only on a task list item, so every other node is answered
    // before asking for it.
    if (!hasTypeName(node_, "tasklist")) {
        return ListItemCheckbox::none;
    }
    return cmark_gfm_extensions_get_tasklist_item_checked(node_) ? ListItemCheckbox::checked
                                                                 : ListItemCheckbox::unchecked;
}

// An empty address and a node without any address both give nothing.
std::optional<std::string_view> MarkdownNode::destination() const
{
    const std::string_view url = stringOf(cmark_node_get_url(node_));
    if (url.empty()) {
        return std::nullopt;
    }
    return url;
}

// The walker owns its iterator but not the tree, which must outlive it.
MarkdownWalker::MarkdownWalker(MarkdownNode root) : iter_(cmark_iter_new(root.raw())) {}

MarkdownWalker::~MarkdownWalker()
{
    cmark_iter_free(iter_);
}

std::optional<MarkdownWalker::Step> MarkdownWalker::next()
{
    // After skipChildren the iterator already stands on the leaving event of the skipped node, and
    // advancing would pass over it. That event is therefore handed out from the current position
    // first. Entering a paragraph and skipping it gives the paragraph's leaving step next, then
    // whatever follows the paragraph.
    if (leavingPending_) {
        leavingPending_ = false;
        return Step{MarkdownNode(cmark_iter_get_node(iter_)), false};
    }
    const cmark_event_type event = cmark_iter_next(iter_);
    if (event == CMARK_EVENT_DONE || event == CMARK_EVENT_NONE) {
        return std::nullopt;
    }
    return Step{MarkdownNode(cmark_iter_get_node(iter_)), event == CMARK_EVENT_ENTER};
}

// Takes effect only for the node that next() has just entered. For any other node, or when called
// a second time, it does nothing.
void MarkdownWalker::skipChildren(MarkdownNode node)
{
    // Leaves have no leaving step: the walk simply goes on after them.
    const bool justEntered = !leavingPending_ && cmark_iter_get_node(iter_) == node.raw() &&
                             cmark_iter_get_event_type(iter_) == CMARK_EVENT_ENTER;
    if (justEntered && cmark_node_first_child(node.raw()) != nullptr) {
        // Resetting to the leaving event makes it the current one, so the iterator's next advance
        // goes beyond the whole subtree.
        cmark_iter_reset(iter_, node.raw(), CMARK_EVENT_EXIT);
        leavingPending_ = true;
    }
}

// Frees the whole tree below the node as well, so one call on the root is enough.
void MarkdownDocument::NodeDeleter::operator()(cmark_node* node) const
{
    cmark_node_free(node);
}

// The parsed text is kept because sourceRange() measures code spans in it. It can differ from the
// text given to parse() by the escapes and placeholders put in.
MarkdownDocument::MarkdownDocument(std::unique_ptr<cmark_node, NodeDeleter> root, std::string parsedText)
    : root_(std::move(root)), parsedText_(std::move(parsedText))
{
}

// A move passes the tree on by pointer, so node handles taken before it still point to live nodes,
// now owned by the new document.
MarkdownDocument::MarkdownDocument(MarkdownDocument&&) noexcept = default;
MarkdownDocument& MarkdownDocument::operator=(MarkdownDocument&&) noexcept = default;
MarkdownDocument::~MarkdownDocument() = default;

// Waits until other parses are done. The mutex is not recursive, so this must not be called from
// code that already holds the turn.
MarkdownDocument MarkdownDocument::parse(std::string_view text)
{
    const std::lock_guard turn(parsingTurn());
    return parseInTurn(text);
}

// Never waits: no value means that the turn could not be had, not that the text failed to parse.
std::optional<MarkdownDocument> MarkdownDocument::parseIfIdle(std::string_view text)
{
    const std::unique_lock turn(parsingTurn(), std::try_to_lock);
    if (!turn.owns_lock()) {
        return std::nullopt;
    }
    return parseInTurn(text);
}

// The caller must hold the parsing turn. It covers the preparation, up to two parses and the
// restoring of placeholders.
MarkdownDocument MarkdownDocument::parseInTurn(std::string_view text)
{
    const markdown_source::Preparation preparation = markdown_source::prepare(text);
    std::vector<std::size_t> backslashes = preparation.backslashes;

    // Footnote-definition lines are escaped outside code and HTML blocks
    // only. Such lines inside them are rare, so the text is parsed again
    // only when the parse shows one (an escape changes no block structure).
    std::unique_ptr<cmark_node, NodeDeleter> root;
    std::string parsedText;
    const auto& footnotes = preparation.footnoteDefinitions;
    if (!footnotes.empty()) {
        // A copy, so that the original list is still free of footnote escapes if a second parse is
        // needed.
        std::vector<std::size_t> allEscapes = backslashes;
        for (const auto& escape : footnotes) {
            allEscapes.push_back(escape.offset);
        }
        // An offset found in both lists must remain only once, and merging the lists has broken
        // their order.
        sortUnique(allEscapes);
        parsedText = markdown_source::preparedText(text, allEscapes, preparation.placeholders);
        root.reset(parseWithExtensions(parsedText));
        const std::vector<std::size_t> kept = escapesOutside(footnotes, verbatimLines(root.get()));
        if (kept.size() != footnotes.size()) {
            backslashes.insert(backslashes.end(), kept.begin(), kept.end());
            sortUnique(backslashes);
            // An empty root is the signal for the second parse below.
            root.reset();
        }
    }
    // Reached without a tree either because there were no footnote lines or because the first
    // parse was discarded. The parsed text is replaced together with the tree, so that positions
    // keep matching it.
    if (!root) {
        parsedText = markdown_source::preparedText(text, backslashes, preparation.placeholders);
        root.reset(parseWithExtensions(parsedText));
    }
    if (!preparation.placeholders.empty()) {
        restorePlaceholders(root.get());
    }
    // No cmark_consolidate_text_nodes: this parser already delivers adjacent
    // text (escapes, entities, unmatched brackets and delimiters) as one node.
    return MarkdownDocument(std::move(root), std::move(parsedText));
}

std::optional<SourceRange> MarkdownDocument::sourceRange(MarkdownNode node) const
{
    cmark_node* raw = node.raw();
    SourceRange range{cmark_node_get_start_line(raw), cmark_node_get_start_column(raw), cmark_node_get_end_line(raw),
                      cmark_node_get_end_column(raw)};
    if (range.startLine <= 0) {
        return std::nullopt;
    }
    // For other kinds the parser's range is returned as it is.
    if (node.kind() != MarkdownNodeKind::inlineCode) {
        return range;
    }
    // The parser reports a code span's content only, and its end on the
    // start line even when the content runs on: measure the span itself.
    // Lines are found in a table made once, so a text full of code spans
    // costs one pass, not one pass per span.
    if (lineStarts_.empty()) {
        lineStarts_ = lineStartsOf(parsedText_);
    }
    // If the reported position does not fit the text, the parser's own range is the answer; the
    // checks below fall back in the same way.
    if (static_cast<std::size_t>(range.startLine) > lineStarts_.size()) {
        return range;
    }
    const std::size_t lineStart = lineStarts_[static_cast<std::size_t>(range.startLine - 1)];
    // Turns the 1-based column into an offset: column 5 on a line that starts at 20 gives 24. A
    // column below 1 is taken as 1.
    const std::size_t contentStart = lineStart + static_cast<std::size_t>(std::max(range.startColumn, 1) - 1);
    if (contentStart > parsedText_.size()) {
        return range;
    }
    std::size_t open = contentStart;
    // Steps back over the opening backticks, but never past the start of the line; their number
    // decides which run closes the span.
    while (open > lineStart && parsedText_[open - 1] == '`') {
        --open;
    }
    const std::size_t ticks = contentStart - open;
    if (ticks == 0) {
        return range;
    }
    // The span closes at the next run of exactly as many backticks.
    std::size_t close = contentStart;
    while (close < parsedText_.size()) {
        close = parsedText_.find('`', close);
        if (close == std::string::npos) {
            return range;
        }
        std::size_t runEnd = close;
        while (runEnd < parsedText_.size() && parsedText_[runEnd] == '`') {
            ++runEnd;
        }
        // A longer or shorter run is part of the content and is stepped over as a whole. In
        // "``a`b``" the opening has two backticks, the single one at offset 3 is skipped, and the
        // pair at 5 closes the span, leaving close at 7.
        if (runEnd - close == ticks) {
            close = runEnd;
            break;
        }
        close = runEnd;
    }
    range.startColumn = static_cast<int>(open - lineStart) + 1;
    // The end line is counted afresh from the start line, since the reported one does not follow
    // content over a line break.
    range.endLine = range.startLine;
    std::size_t endLineStart = lineStart;
    for (std::size_t i = lineStart; i < close; ++i) {
        const char c = parsedText_[i];
        // In a CR LF pair only the LF counts, so the pair is one line break, as in lineStartsOf.
        if (c == '\n' || (c == '\r' && (i + 1 >= parsedText_.size() || parsedText_[i + 1] != '\n'))) {
            ++range.endLine;
            endLineStart = i + 1;
        }
    }
    // The offset is one past the last backtick, which equals its 1-based inclusive column. For "x
    // `a\nb` y" close is 7 and the second line starts at 5, so the span runs from column 3 to
    // column 2 of the next line.
    range.endColumn = static_cast<int>(close - endLineStart);
    return range;
}

} // namespace tolm::rendering
