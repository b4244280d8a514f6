#pragma once

#include <filesystem>
#include <string_view>
#include <vector>

namespace tolm::session {

class WorkspaceSession;

// Sorts a batch of dropped or handed-over items by kind and decides where
// each opens: the first folder here, further folders and documents in new
// windows, or, without folders, the last document here.
class ItemOpener {
public:
    explicit ItemOpener(WorkspaceSession& session) : session_(session) {}

    void open(const std::vector<std::filesystem::path>& urls, std::string_view source);
    // Waits in the deferred list while onboarding is pending.
    void openFromSystem(const std::vector<std::filesystem::path>& urls);

private:
    void openAdditional(const std::filesystem::path& url);

    WorkspaceSession& session_;
};

} // namespace tolm::session
