#pragma once

namespace tolm::workspace {

// Scan state of a listed folder: none run yet, running, the latest gave a
// tree, the latest failed (and the tree was cleared).
enum class FolderActivity { idle, loading, ready, failed };

} // namespace tolm::workspace
