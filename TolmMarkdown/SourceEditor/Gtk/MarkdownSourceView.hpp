#pragma once

#include "Platform/GObjectPtr.hpp"
#include "Platform/MainContext.hpp"
#include "Platform/ScopedSignalHandler.hpp"
#include "SourceEditor/SourceFindState.hpp"
#include "SourceEditor/SourcePalette.hpp"
#include "SourceEditor/SourceStyleRuns.hpp"
#include "SourceEditor/StyleRunIndex.hpp"
#include "SourceEditor/TextMirror.hpp"
#include "SourceEditor/UTF16Range.hpp"

#include <gtksourceview/gtksource.h>
#include <sigc++/signal.h>

#include <functional>
#include <map>
#include <optional>
#include <memory>
#include <string>
#include <vector>

namespace tolm::editor {

class SpellChecker;

// What the editor view hands the source view on every update.
struct SourceViewInputs {
    std::string fontFamily = "Serif";
    double fontSize = 16;
    bool dark = false;
    double lineSpacing = 1.6;
    bool showsLineNumbers = false;
    SourceFindState find;

    bool operator==(const SourceViewInputs&) const = default;
};

// The source text view in its scrolled column: coloured from the syntax
// spans, marked with the find matches, checked for spelling. A change
// restyles the blocks it touched at once; the spans of the whole text follow
// off the main thread from a copy of it, the newest result winning, and only
// the runs that differ are restyled. Typing into a large document so never
// waits for a parse of all of it.
class MarkdownSourceView {
public:
    using FindMatcher = std::function<std::vector<UTF16Range>(const std::string& query, const std::string& text)>;

    MarkdownSourceView();
    MarkdownSourceView(const MarkdownSourceView&) = delete;
    MarkdownSourceView& operator=(const MarkdownSourceView&) = delete;

    // The scrolled column holding the text view.
    GtkWidget* widget() const { return column_.get(); }
    GtkSourceView* textView() const { return view_; }
    GtkTextBuffer* buffer() const;

    void setFindMatcher(FindMatcher matcher) { findMatcher_ = std::move(matcher); }
    void update(const SourceViewInputs& inputs);

    const std::string& text() const { return mirror_.text(); }
    // Puts a new text in, keeping the selection where it still fits. The
    // change cannot be undone, so undo never brings back a text that was
    // replaced (another document's, or one the session set).
    void setText(const std::string& text);

    // Every change the user makes, with the whole new text.
    sigc::signal<void(const std::string&)>& signalTextChanged() { return textChanged_; }
    // Every find command typed in the view (1 find bar, 2 next, 3 previous).
    sigc::signal<void(int)>& signalFindCommand() { return findCommand_; }
    // Fires each time the newest styling has been applied.
    sigc::signal<void()>& signalRestyled() { return restyled_; }

    // Whether the newest text's styling is on screen.
    bool isStyled() const { return styledGeneration_ == generation_; }
    // The style the buffer shows at a code-point offset; two styles at once
    // come back with heading level -1.
    SourceStyle styleAt(std::int64_t offset) const;
    // Gutter width by the sample of eights the line count needs.
    int gutterWidth() const { return gutterWidth_; }
    const SourcePalette& palette() const { return palette_; }
    // Code-point ranges of the find marks, the current one first.
    std::vector<std::pair<std::int64_t, std::int64_t>> findMarks() const;

    void highlightFindMatches(bool reveal);

private:
    struct Job;

    void textChanged();
    void scheduleRestyle(bool now);
    void startWholeTextPass(bool now);
    void startJob(std::string text);
    void finishJob(std::unique_ptr<Job> job);
    void applyRuns(std::vector<StyleRun> runs);
    void restyleChangedBlocks();
    void replaceRuns(std::int64_t from, std::int64_t to, std::vector<StyleRun> runs);
    void restyleAll();
    void applyAppearance(const SourceViewInputs& inputs);
    GtkTextTag* tagFor(const SourceStyle& style);
    void clearStyleTags();
    void updateGutter();
    void insertedText(std::int64_t at, std::int64_t length);
    void deletedText(std::int64_t from, std::int64_t to);

    static void onInsertText(GtkTextBuffer* buffer, GtkTextIter* location, char* text, int length, gpointer self);
    static void onDeleteRange(GtkTextBuffer* buffer, GtkTextIter* start, GtkTextIter* end, gpointer self);
    static void onChanged(GtkTextBuffer* buffer, gpointer self);
    static void onPaste(GtkTextView* view, gpointer self);
    static void onMap(GtkWidget* widget, gpointer self);

    platform::GObjectPtr<GtkWidget> column_;
    GtkSourceView* view_;
    platform::GObjectPtr<GtkCssProvider> css_;
    GtkTextTag* findOther_ = nullptr;
    GtkTextTag* findCurrent_ = nullptr;
    GtkTextTag* misspelled_ = nullptr;
    std::map<SourceStyle, GtkTextTag*> styleTags_;
    // The runs the buffer's style tags show, kept in step with every edit.
    StyleRunIndex shown_;
    TextMirror mirror_;
    bool haveFindMarks_ = false;
    bool findMarksOnTop_ = true;
    bool haveMisspellings_ = false;
    // The top-level blocks of the last whole-text parse and the stretch
    // edited since, kept in step with every edit (code points).
    std::vector<std::pair<std::int64_t, std::int64_t>> blocks_;
    std::optional<std::pair<std::int64_t, std::int64_t>> edited_;

    SourceViewInputs inputs_;
    bool haveInputs_ = false;
    SourcePalette palette_;
    int gutterWidth_ = 0;
    std::int64_t lineCount_ = 1;
    long scrolledFindToken_ = -1;
    bool applying_ = false;

    std::uint64_t generation_ = 0;
    std::uint64_t styledGeneration_ = 0;
    bool jobRunning_ = false;
    std::shared_ptr<SpellChecker> spelling_;
    platform::MainContextScheduler scheduler_;
    platform::ScheduledTask wholeTextTimer_;
    platform::ScheduledTask blockRetry_;
    platform::ScheduledTask job_;

    FindMatcher findMatcher_;
    sigc::signal<void(const std::string&)> textChanged_;
    sigc::signal<void(int)> findCommand_;
    sigc::signal<void()> restyled_;
    // Last, so no handler runs while the members above are destroyed.
    std::vector<platform::ScopedSignalHandler> handlers_;
};

} // namespace tolm::editor
