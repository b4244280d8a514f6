/*
 * Turns both kinds of open panel request into one line of text each, through the shared `note`, so
 * a test can compare kind, arguments and order as strings. Nothing is shown or answered.
 */
#pragma once

#include "Session/FolderPanels.hpp"

#include <string>
#include <vector>

namespace tolm::test {

// Notes each panel asked for, as "file|folder message|- start|- recent|-".
class FakeFolderPanels final : public session::FolderPanels {
public:
    std::vector<std::string> requests;

    void presentOpenFilePanel(std::optional<std::string> message, std::optional<std::filesystem::path> startFolder,
                              std::optional<std::string> recentPathToReplace) override
    {
        note("file", message, startFolder, recentPathToReplace);
    }
    void presentOpenFolderPanel(std::optional<std::string> message, std::optional<std::filesystem::path> startFolder,
                                std::optional<std::string> recentPathToReplace) override
    {
        note("folder", message, startFolder, recentPathToReplace);
    }

private:
    void note(const std::string& kind, const std::optional<std::string>& message,
              const std::optional<std::filesystem::path>& start, const std::optional<std::string>& recent)
    {
        // The four parts are always present, so their positions stay fixed: a file request with
        // message Pick, start /a and no recent path is kept as "file Pick /a -".
        requests.push_back(kind + " " + message.value_or("-") + " " + (start ? start->string() : "-") + " " +
                           recent.value_or("-"));
    }
};

} // namespace tolm::test
