#pragma once

#include <string>
#include <utility>
#include <vector>

namespace tolm::reader {

// One complete answer of the private asset scheme.
struct AssetResponse {
    int status = 404;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;

    bool operator==(const AssetResponse&) const = default;
};

} // namespace tolm::reader
