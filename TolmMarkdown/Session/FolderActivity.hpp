#pragma once

namespace tolm::session {

// Scan state of a listed folder.
enum class FolderActivity { idle, loading, ready, failed };

} // namespace tolm::session
