#pragma once

#include <filesystem>

namespace tolm::workspace {

// Shows `location` selected in the desktop's file manager through its D-Bus
// interface (org.freedesktop.FileManager1.ShowItems); when no file manager
// answers, opens the folder that holds it (or the folder itself) with the
// default application. Never runs a shell. Returns at once.
void revealInFileManager(const std::filesystem::path& location);

} // namespace tolm::workspace
