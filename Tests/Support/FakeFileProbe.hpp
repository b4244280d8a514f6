#pragma once

#include "Rendering/FileProbe.hpp"
#include "Rendering/PathHelpers.hpp"

#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace tolm::test {

// A file system of a few paths, judged on their text alone: `readable` files
// can be read, no other path can, and anything under a path in `outward`
// leads out of every folder (a symbolic link elsewhere). Every question is
// recorded.
class FakeFileProbe : public rendering::FileProbe {
public:
    std::optional<std::string> relativePath(const std::filesystem::path& url,
                                            const std::filesystem::path& folder) override
    {
        questions.push_back(url.native());
        const std::string path = rendering::standardizedPathText(url.native());
        for (const std::string& out : outward) {
            if (path == out || path.starts_with(out + "/")) {
                return std::nullopt;
            }
        }
        const std::string base = rendering::standardizedPathText(folder.native());
        if (path == base) {
            return std::string();
        }
        const std::string prefix = base == "/" ? base : base + "/";
        if (!url.is_absolute() || !path.starts_with(prefix)) {
            return std::nullopt;
        }
        return path.substr(prefix.size());
    }

    bool isReadable(const std::filesystem::path& path) override
    {
        questions.push_back(path.native());
        return readable.contains(rendering::standardizedPathText(path.native()));
    }

    std::set<std::string> readable;
    std::vector<std::string> outward;
    std::vector<std::string> questions;
};

} // namespace tolm::test
