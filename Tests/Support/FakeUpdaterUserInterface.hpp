/*
 * Records the updater's notices without showing them, and reports the application as active or not
 * from a field the test sets. An offered update stays open until the test calls `answer`.
 */
#pragma once

#include "Platform/UpdaterUserInterface.hpp"

#include <functional>
#include <string>
#include <vector>

namespace tolm::test {

// The updater's own notices, recorded; the test answers an offered update.
class FakeUpdaterUserInterface : public platform::UpdaterUserInterface {
public:
    bool applicationIsActive() const override { return active; }
    void showUpdate(const platform::AvailableUpdate& update, std::function<void(platform::UpdateChoice)> reply) override
    {
        offered.push_back(update);
        // Only the newest reply is kept, while `offered` keeps every update. Before the first
        // offer `answer` is empty, and calling it would throw.
        answer = std::move(reply);
    }
    void showUpToDate() override { ++upToDate; }
    void showCheckFailed(const std::string& message) override { failures.push_back(message); }
    void openReleasePage(const std::string& address) override { openedPages.push_back(address); }

    bool active = false;
    std::vector<platform::AvailableUpdate> offered;
    std::function<void(platform::UpdateChoice)> answer;
    int upToDate = 0;
    std::vector<std::string> failures;
    std::vector<std::string> openedPages;
};

} // namespace tolm::test
