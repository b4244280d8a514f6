/*
 * Reads three observables afresh on each call and keeps nothing, so a caller must ask again after
 * one of them changes.
 */
#include "App/OutlineInspector.hpp"

#include "Session/ReadingPosition.hpp"

namespace tolm::app {

bool isOutlineInspectorPresented(const session::ShownDocument& document, const session::ReadingPosition& reading,
                                 const platform::Observable<bool>& focusMode)
{
    return !focusMode.get() && reading.showOutline.get() && document.get().has_value();
}

} // namespace tolm::app
