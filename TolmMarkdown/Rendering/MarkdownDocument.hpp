#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct cmark_node;
struct cmark_iter;

namespace tolm::rendering {

enum class MarkdownNodeKind {
    document,
    blockQuote,
    unorderedList,
    orderedList,
    listItem,
    codeBlock,
    htmlBlock,
    paragraph,
    heading,
    thematicBreak,
    table,
    // The table's first row; its children are the head cells.
    tableHead,
    // Every later row of a table.
    tableRow,
    tableCell,
    text,
    softBreak,
    lineBreak,
    inlineCode,
    inlineHTML,
    emphasis,
    strong,
    strikethrough,
    link,
    image,
    // Custom blocks and inlines, footnote nodes of other parsers and the like.
    other,
};

enum class ListItemCheckbox { none, unchecked, checked };

// 1-based lines and byte columns of the parsed text. Its lines are those of
// the text given to `MarkdownDocument::parse`; a column can be one more after
// a backslash inserted on that line (see MarkdownSourcePreparation.hpp).
struct SourceRange {
    int startLine = 0;
    int startColumn = 0;
    int endLine = 0;
    int endColumn = 0;

    bool operator==(const SourceRange&) const = default;
};

// A view of one node of a parsed document; valid while its document lives.
// Two views are equal when they show the same node.
class MarkdownNode {
public:
    MarkdownNode() = default;
    explicit MarkdownNode(cmark_node* node) : node_(node) {}

    explicit operator bool() const { return node_ != nullptr; }
    bool operator==(const MarkdownNode&) const = default;

    MarkdownNodeKind kind() const;
    MarkdownNode parent() const;
    MarkdownNode firstChild() const;
    MarkdownNode lastChild() const;
    MarkdownNode nextSibling() const;
    // Walks the siblings: linear in the index.
    std::size_t childCount() const;
    MarkdownNode child(std::size_t index) const;
    std::size_t indexInParent() const;

    // The line the node starts on, nothing when the parser gave none.
    std::optional<int> startLine() const;

    // Heading level as written (1 to 6).
    int headingLevel() const;
    // The first word of a fenced code block's info string.
    std::optional<std::string_view> codeLanguage() const;
    // Code of a code block or inline code, raw HTML of an HTML block or
    // inline HTML, string of a text node.
    std::string_view literal() const;
    unsigned orderedListStart() const;
    ListItemCheckbox checkbox() const;
    // Link destination or image source; nothing when empty.
    std::optional<std::string_view> destination() const;

    cmark_node* raw() const { return node_; }

private:
    cmark_node* node_ = nullptr;
};

// Depth-first walk without recursion, so any nesting depth is safe.
// Containers are visited twice (entering and leaving), leaves once (entering).
class MarkdownWalker {
public:
    struct Step {
        MarkdownNode node;
        bool entering = true;
    };

    explicit MarkdownWalker(MarkdownNode root);
    ~MarkdownWalker();
    MarkdownWalker(const MarkdownWalker&) = delete;
    MarkdownWalker& operator=(const MarkdownWalker&) = delete;

    std::optional<Step> next();
    // Continues with leaving `node` (which was just entered): its children
    // are not visited.
    void skipChildren(MarkdownNode node);

private:
    cmark_iter* iter_;
    // Set by skipChildren: the iterator stands on the leaving step, which
    // next() has yet to hand out.
    bool leavingPending_ = false;
};

// A Markdown text parsed as CommonMark with the GitHub table, strikethrough
// and task-list extensions, owning its tree.
class MarkdownDocument {
public:
    // Parses take turns (see the .cpp): this waits for any parse running.
    static MarkdownDocument parse(std::string_view text);
    // Nothing, at once, while another parse runs: for the main thread, which
    // must not wait for a long parse on a worker.
    static std::optional<MarkdownDocument> parseIfIdle(std::string_view text);

    MarkdownDocument(MarkdownDocument&&) noexcept;
    MarkdownDocument& operator=(MarkdownDocument&&) noexcept;
    ~MarkdownDocument();

    MarkdownNode root() const { return MarkdownNode(root_.get()); }

    // The node's source range in the parsed text. Inline code includes its
    // backticks.
    std::optional<SourceRange> sourceRange(MarkdownNode node) const;

private:
    struct NodeDeleter {
        void operator()(cmark_node* node) const;
    };

    MarkdownDocument(std::unique_ptr<cmark_node, NodeDeleter> root, std::string parsedText);
    static MarkdownDocument parseInTurn(std::string_view text);

    std::unique_ptr<cmark_node, NodeDeleter> root_;
    // The text handed to the parser: the caller's text with a few backslashes
    // inserted (see MarkdownSourcePreparation.hpp).
    std::string parsedText_;
    // Where the parsed text's lines start, made by the first code span's
    // source range (a document is read by one thread at a time).
    mutable std::vector<std::size_t> lineStarts_;
};

} // namespace tolm::rendering
