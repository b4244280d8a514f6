#pragma once

#include "Rendering/FileProbe.hpp"
#include "Rendering/PathHelpers.hpp"

#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace tolm::test {

// A file system of a few paths, judged on their text alone: `readable` files
// can be read, no other path can, and anything under a path in `outward`
// leads out of every folder (a symbolic link elsewhere). Every question is
// recorded.
class FakeFileProbe : public rendering::FileProbe {
public:
    std::optional<std::string> relativePath(std::string_view url, std::string_view folder) override
    {
        questions.emplace_back(url);
        const std::string path = rendering::standardizedPathText(url);
        for (const std::string& out : outward) {
            if (path == out || path.starts_with(out + "/")) {
                return std::nullopt;
            }
        }
        const std::string base = rendering::standardizedPathText(folder);
        if (path == base) {
            return std::string();
        }
        const std::string prefix = base == "/" ? base : base + "/";
        if (!url.starts_with('/') || !path.starts_with(prefix)) {
            return std::nullopt;
        }
        return path.substr(prefix.size());
    }

    bool isReadable(std::string_view path) override
    {
        questions.emplace_back(path);
        return readable.contains(rendering::standardizedPathText(path));
    }

    std::set<std::string> readable;
    std::vector<std::string> outward;
    std::vector<std::string> questions;
};

} // namespace tolm::test
