#pragma once

#include "Platform/MainContext.hpp"
#include "SourceEditor/SourceEditorBridge.hpp"
#include "SourceEditor/UndoStack.hpp"

#include <gtk/gtk.h>

#include <memory>

namespace tolm::editor {

// The bridge over a GTK text view, held weakly: a view that is destroyed or
// leaves its window is forgotten on the next call.
class GtkSourceEditorBridge : public SourceEditorBridge, public std::enable_shared_from_this<GtkSourceEditorBridge> {
public:
    GtkSourceEditorBridge();
    ~GtkSourceEditorBridge() override;
    GtkSourceEditorBridge(const GtkSourceEditorBridge&) = delete;
    GtkSourceEditorBridge& operator=(const GtkSourceEditorBridge&) = delete;

    void setTextView(GtkTextView* view);
    GtkTextView* textView() const;
    // Where the undo of edits that miss the text view goes.
    void setUndoStack(UndoStack* undo) { undo_ = undo; }

    bool refreshTextView() override;
    std::optional<std::string> text() const override;
    std::optional<UTF16Range> selection() const override;
    void focus() override;
    void revealLine(int line) override;
    void select(UTF16Range range) override;
    bool isRangeFullyVisible(UTF16Range range) override;
    void scrollRangeToVisible(UTF16Range range) override;
    bool apply(const SourceEdit& edit) override;

private:
    // Puts the caret's line back at the top once the view has measured the
    // lines above it, unless the user moved the caret meanwhile.
    void keepCaretLineAtTop(int caret, int placedAt, int triesLeft);

    GWeakRef view_;
    UndoStack* undo_ = nullptr;
    platform::MainContextScheduler scheduler_;
    platform::ScheduledTask reselect_;
    platform::ScheduledTask keepAtTop_;
};

} // namespace tolm::editor
