/*
 * Keeps one document's source and draft in memory and emits the changed signal when either `open`
 * or a differing `updateDraft` alters them. The editor under test reads its text back through
 * `editingText`, which falls back to `source` while there is no draft. Find state, focus mode,
 * heading line and remembered selection are plain fields, and setting them emits nothing.
 */
#pragma once

#include "SourceEditor/SourceEditingSession.hpp"

#include <optional>
#include <string>
#include <vector>

namespace tolm::test {

// The session as the source editor sees it: one open document whose draft
// follows the editor, a find request, a window undo history.
class FakeSourceEditingSession : public editor::SourceEditingSession {
public:
    std::string identity;
    std::string source;
    std::optional<std::string> draft;
    editor::SourceFindState find;
    bool focus = false;
    std::optional<int> headingLine;
    std::optional<editor::UTF16Range> rememberedSelection;
    // Held weakly, so the session doesn't keep a closed editor alive.
    std::weak_ptr<editor::SourceEditorBridge> bridge;
    std::vector<std::string> drafts;
    editor::UndoStack undo;

    void open(std::string newIdentity, std::string text)
    {
        identity = std::move(newIdentity);
        source = std::move(text);
        draft = source;
        // Emitted last, so listeners see the new identity, source and draft together. The opening
        // text isn't added to `drafts`.
        signalChanged().emit();
    }

    std::string documentIdentity() const override { return identity; }
    std::string editingText() const override { return draft.value_or(source); }
    void updateDraft(const std::string& text) override
    {
        // Text equal to the draft is neither recorded nor signalled, so a listener that writes the
        // same text back can't start a loop.
        if (draft == text) {
            return;
        }
        draft = text;
        drafts.push_back(text);
        signalChanged().emit();
    }
    void setSourceEditor(std::weak_ptr<editor::SourceEditorBridge> newBridge) override { bridge = std::move(newBridge); }
    bool restoreEditingSelection(editor::SourceEditorBridge& editorBridge) override
    {
        if (!rememberedSelection) {
            return false;
        }
        editorBridge.select(*rememberedSelection);
        return true;
    }
    std::optional<int> activeHeadingSourceLine() const override { return headingLine; }
    editor::SourceFindState findState() const override { return find; }
    // Exact, ASCII matches are enough here.
    std::vector<editor::UTF16Range> findMatchRanges(const std::string& query, const std::string& text) const override
    {
        std::vector<editor::UTF16Range> ranges;
        // Matches don't overlap: "aa" in "aaaa" gives {0, 2} and {2, 2}. The empty query is ruled
        // out because it would match everywhere without `at` ever advancing. Byte offsets equal
        // UTF-16 offsets only for ASCII text.
        for (std::size_t at = text.find(query); !query.empty() && at != std::string::npos;
             at = text.find(query, at + query.size())) {
            ranges.push_back({static_cast<std::int64_t>(at), static_cast<std::int64_t>(query.size())});
        }
        return ranges;
    }
    bool focusMode() const override { return focus; }
    editor::UndoStack& windowUndo() override { return undo; }
};

} // namespace tolm::test
