#pragma once

namespace tolm::session {

// The pane of the editing split whose scrolling last drove the other.
enum class EditingSyncSide { source, preview };

} // namespace tolm::session
