#pragma once

#include "Reader/ReadingViewEnvironment.hpp"

#include <optional>
#include <string>
#include <vector>

namespace tolm::test {

// The session side of a reading view in tests: a settable shown document,
// and a record of links sent to the browser and of copied code blocks.
class FakeReadingViewEnvironment : public reader::ReadingViewEnvironment {
public:
    std::optional<std::string> documentPath;
    std::vector<std::string> browserOpened;
    int codeCopiedEvents = 0;

    std::optional<std::string> shownDocumentPath() const override { return documentPath; }
    void openInBrowser(const std::string& uri) override { browserOpened.push_back(uri); }
    void recordCodeCopied() override { ++codeCopiedEvents; }
};

} // namespace tolm::test
