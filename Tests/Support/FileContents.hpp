#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace tolm::test {

// The bytes of a file, empty when it cannot be read.
inline std::string fileContents(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

} // namespace tolm::test
