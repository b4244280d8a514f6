/*
 * Copies the file through a stream buffer into a string, opened in binary mode so that no byte is
 * translated on the way.
 */
#include "BenchmarkInput.hpp"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace tolm::bench {

std::string readInputFile(const std::filesystem::path& path)
{
    std::ifstream stream(path, std::ios::binary);
    if (!stream) {
        throw std::runtime_error("cannot read " + path.string());
    }
    std::ostringstream contents;
    contents << stream.rdbuf();
    return std::move(contents).str();
}

} // namespace tolm::bench
