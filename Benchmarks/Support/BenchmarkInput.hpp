#pragma once

#include <filesystem>
#include <string>

namespace tolm::bench {

// The whole file as bytes; throws std::runtime_error naming the path when it
// cannot be read.
std::string readInputFile(const std::filesystem::path& path);

} // namespace tolm::bench
