#pragma once

#include "Platform/DocumentWatcher.hpp"

namespace tolm::rendering {

// The watcher moved to Platform; this name stays for the code that uses it.
using DocumentWatcher = platform::DocumentWatcher;

} // namespace tolm::rendering
