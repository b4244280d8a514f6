/*
 * Stands in for document watching in tests: it does none of the work and writes calls down as text
 * in the order they arrive, so a test can compare the whole sequence at once.
 */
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
    // Leaves no entry in the list and returns a default-made pause, so a test can't see from the
    // calls that a write asked for one.
    platform::DocumentWatcher::Pause pauseForOwnWrite() override { return {}; }
    void restoreReadingAnchor(const std::vector<rendering::HeadingItem>& previous, const std::optional<std::string>& id,
                              const std::vector<rendering::HeadingItem>& current, const std::string& path) override
    {
        // Heading lists are noted by size and a missing id as "-", for example
        // "restoreReadingAnchor 2 - 3 a.md".
        calls.push_back("restoreReadingAnchor " + std::to_string(previous.size()) + " " + id.value_or("-") + " " +
                        std::to_string(current.size()) + " " + path);
    }
    void scheduleDiskChangeCheck() override { calls.push_back("scheduleDiskChangeCheck"); }
    void handleDiskChange() override { calls.push_back("handleDiskChange"); }
    void reloadDocument() override { calls.push_back("reloadDocument"); }
    void keepEdits() override { calls.push_back("keepEdits"); }
    void reloadFromDisk() override { calls.push_back("reloadFromDisk"); }
    void reloadArrivedOverEdits(const std::string& diskText) override
    {
        calls.push_back("reloadArrivedOverEdits " + diskText);
    }
};

} // namespace tolm::test
