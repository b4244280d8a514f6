#include "Reader/FindBarState.hpp"

#include "Rendering/TextTrimming.hpp"
#include "Session/WorkspaceSession.hpp"

#include <algorithm>

namespace tolm::reader {
namespace {

std::string statusText(const session::WorkspaceSession& session, bool sourceMode)
{
    if (sourceMode && session.replaceCaption.get()) {
        return *session.replaceCaption.get();
    }
    if (rendering::trimmedWhitespace(session.findQuery.get()).empty()) {
        return {};
    }
    if (!sourceMode && session.renderedFindToken.get() != session.findToken.get()) {
        return {};
    }
    const std::int64_t count = session.findMatchCount();
    if (count <= 0) {
        return "No matches";
    }
    const std::int64_t index = std::clamp<std::int64_t>(session.findIndex.get(), 0, count - 1);
    return std::to_string(index + 1) + " of " + std::to_string(count);
}

} // namespace

FindBarState FindBarState::of(const session::WorkspaceSession& session)
{
    FindBarState state;
    state.sourceMode = session::isEditingLike(session.interaction.get());
    state.status = statusText(session, state.sourceMode);
    state.canStep = session.findMatchCount() > 0;
    state.canReplace = state.sourceMode && session.sourceFindMatchCount() > 0;
    return state;
}

} // namespace tolm::reader
