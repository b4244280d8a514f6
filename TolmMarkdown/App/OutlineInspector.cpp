#include "App/OutlineInspector.hpp"

#include "Session/ReadingPosition.hpp"
#include "Session/WorkspaceSession.hpp"

namespace tolm::app {

bool isOutlineInspectorPresented(const session::WorkspaceSession& session)
{
    return !session.focusMode.get() && session.readingPosition().showOutline.get() &&
           session.document.get().has_value();
}

} // namespace tolm::app
