#pragma once

#include "Platform/Observable.hpp"
#include "Session/OpenDocument.hpp"

#include <optional>

namespace tolm::session {

// The window's shown document, if any: the one property most views follow,
// named so that a view can take it without the whole session.
using ShownDocument = platform::Observable<std::optional<OpenDocument>>;

} // namespace tolm::session
