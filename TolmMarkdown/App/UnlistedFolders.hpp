/*
 * Lets one object serve as both the session's folder services and the window's folders while no
 * folder is listed. Calls through either interface reach the same object, whose only state is a
 * reference to the session. Callers can therefore ask and act as usual, and must accept empty
 * results.
 */
#pragma once

#include "Session/FolderServices.hpp"
#include "Session/WindowFolders.hpp"

namespace tolm::session {
class WorkspaceSession;
}

namespace tolm::app {

// A window's folders while the window lists none: documents open on their
// own, nothing is scanned or restored, and a folder asked for stays unlisted.
class UnlistedFolders final : public session::FolderServices, public session::WindowFolders {
public:
    explicit UnlistedFolders(session::WorkspaceSession& session) : session_(session) {}

    // FolderServices
    std::optional<std::filesystem::path> listedFolderContaining(const std::filesystem::path& url) const override;
    // True only while a document is open and the given path, once normalized, equals its URL.
    bool containsLocation(const std::filesystem::path& url) const override;
    void showSingleFileTree(const std::filesystem::path& document) override;
    void expandAncestors(const std::filesystem::path& url) override;
    void openFolder(const std::filesystem::path& folder, std::string_view workspaceSource) override;
    std::shared_ptr<platform::SecurityScope> accessScope(const std::filesystem::path& url) override;
    std::optional<platform::DefaultsData> bookmark(const std::filesystem::path& url) override;

    // WindowFolders
    std::vector<std::filesystem::path> listedFolderURLs() const override { return {}; }
    std::optional<std::filesystem::path> listedFolderWithID(const std::string& id) const override;
    std::optional<workspace::FileNode> treeOfListedFolder(const std::filesystem::path& root) const override;
    bool currentTreeContains(const std::filesystem::path& url) const override;
    // Empty for every file, so a caller that wants an enclosing folder has to cope without one.
    std::optional<services::AccessibleFolder> accessibleFolderContaining(
        const std::filesystem::path& file) const override;
    void addFolder(const std::filesystem::path& folder) override;
    void restoreLastWorkspace() override {}

private:
    // Not owned: the session must outlive this object, because containsLocation reads its document
    // on each call.
    session::WorkspaceSession& session_;
};

} // namespace tolm::app
