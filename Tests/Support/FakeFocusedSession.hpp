#pragma once

#include "Services/FocusedSession.hpp"

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tolm::test {

// A window's session as the services see it: listed folders with or without
// active access, and a record of what it was asked to open.
class FakeFocusedSession : public services::FocusedSession {
public:
    bool didStart() const override { return started; }
    void openFromSystem(const std::vector<std::filesystem::path>& urls) override { systemOpens.push_back(urls); }
    std::optional<services::AccessibleFolder> accessibleFolderContaining(
        const std::filesystem::path& file) const override
    {
        for (const auto& folder : folders) {
            const auto relative = file.lexically_relative(folder.url);
            if (!relative.empty() && *relative.begin() != "..") {
                return folder;
            }
        }
        return std::nullopt;
    }
    void openDocument(const std::filesystem::path& url, std::string_view openSource) override
    {
        documentOpens.emplace_back(url, std::string(openSource));
    }
    std::string usageWorkspaceMode() const override { return workspaceMode; }

    bool started = true;
    std::vector<services::AccessibleFolder> folders;
    std::string workspaceMode = "empty";
    std::vector<std::vector<std::filesystem::path>> systemOpens;
    std::vector<std::pair<std::filesystem::path, std::string>> documentOpens;
};

} // namespace tolm::test
