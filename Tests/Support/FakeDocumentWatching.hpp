#pragma once

#include "Session/DocumentWatching.hpp"

#include <string>
#include <vector>

namespace tolm::test {

class FakeDocumentWatching final : public session::DocumentWatching {
public:
    std::vector<std::string> calls;

    void watchDocument() override { calls.push_back("watch"); }
    void stopWatchingDocument() override { calls.push_back("stop"); }
    void restoreReadingAnchor(const std::vector<rendering::HeadingItem>& previous, const std::optional<std::string>& id,
                              const std::vector<rendering::HeadingItem>& current, const std::string& path) override
    {
        calls.push_back("restoreReadingAnchor " + std::to_string(previous.size()) + " " + id.value_or("-") + " " +
                        std::to_string(current.size()) + " " + path);
    }
};

} // namespace tolm::test
