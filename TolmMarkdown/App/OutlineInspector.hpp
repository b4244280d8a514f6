#pragma once

#include "Platform/Observable.hpp"
#include "Session/ShownDocument.hpp"

namespace tolm::session {
class ReadingPosition;
}

namespace tolm::app {

// The window's outline column is shown while a document is open, its
// outline is on and focus mode is off; without a document it closes
// without touching the outline setting.
bool isOutlineInspectorPresented(const session::ShownDocument& document, const session::ReadingPosition& reading,
                                 const platform::Observable<bool>& focusMode);

} // namespace tolm::app
