/*
 * Computes the find bar's state afresh from the search state on each call, settling the mode first
 * because the status and the replace flag depend on it.
 */
#include "Reader/FindBarState.hpp"

#include "Rendering/TextTrimming.hpp"
#include "Session/FindAndReplace.hpp"

#include <algorithm>

namespace tolm::reader {
namespace {

std::string statusText(const session::FindAndReplace& find, bool sourceMode)
{
    // The caption comes before the query check, so it shows even when the query is empty.
    if (sourceMode && find.replaceCaption.get()) {
        return *find.replaceCaption.get();
    }
    if (rendering::trimmedWhitespace(find.findQuery.get()).empty()) {
        return {};
    }
    if (!sourceMode && find.renderedFindToken.get() != find.findToken.get()) {
        return {};
    }
    const std::int64_t count = find.findMatchCount();
    if (count <= 0) {
        return "No matches";
    }
    // The stored index is zero-based and may lie outside the matches: with 3 matches, 7 reads "3
    // of 3" and -1 reads "1 of 3".
    const std::int64_t index = std::clamp<std::int64_t>(find.findIndex.get(), 0, count - 1);
    return std::to_string(index + 1) + " of " + std::to_string(count);
}

} // namespace

FindBarState FindBarState::of(const session::FindAndReplace& find, session::DocumentInteraction interaction)
{
    FindBarState state;
    state.sourceMode = session::isEditingLike(interaction);
    state.status = statusText(find, state.sourceMode);
    state.canStep = find.findMatchCount() > 0;
    state.canReplace = state.sourceMode && find.sourceFindMatchCount() > 0;
    return state;
}

} // namespace tolm::reader
