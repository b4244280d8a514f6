#pragma once

#include "Platform/Observable.hpp"
#include "SourceEditor/UTF16Range.hpp"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace tolm::session {

class WorkspaceSession;

// The find bar: its state and the token protocol with the page (which counts
// matches while the user reads), counting and stepping over the source text
// while the user edits, and replace and replace-all there.
class FindAndReplace {
public:
    template <typename T>
    using Property = platform::Observable<T>;

    explicit FindAndReplace(WorkspaceSession& session) : session_(session) {}

    Property<bool> findBarVisible{false};
    Property<std::string> findQuery;
    Property<std::string> replaceText;
    Property<std::optional<std::string>> replaceCaption;
    Property<std::int64_t> findIndex{0};
    Property<std::int64_t> findToken{0};
    Property<std::int64_t> renderedFindCount{0};
    Property<std::int64_t> renderedFindToken{-1};  // -1: the page has not answered
    Property<bool> focusFindField{false};
    // Set by the reading area while it shows: where focus goes back to when
    // the find bar closes over the page.
    std::function<void()> focusRenderedPage;

    void showFindBar();
    void closeFindBar();
    void updateFindQuery(const std::string& query);
    std::int64_t findMatchCount() const;
    std::int64_t sourceFindMatchCount() const;
    void applyRenderedFindResult(std::int64_t count, std::int64_t token, const std::string& query);
    void stepFindMatch(int step);
    void replaceCurrentMatch();
    void replaceAllMatches();
    void resetRenderedFind();

private:
    // The draft, or the source when there is none; empty without a document.
    std::string editingText() const;
    // Hands the replacement to the editor as one undoable edit: of the match
    // at `range`, or of the whole text without one.
    void applyReplacement(const std::string& previous, std::string updated, std::optional<editor::UTF16Range> range,
                          const std::string& insertion);

    WorkspaceSession& session_;
};

} // namespace tolm::session
