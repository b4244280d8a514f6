#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace tolm::services {

// Receives what the system hands the program: files (a double-click in the
// file manager, `tolm-markdown FILE`) and links of the "tolmmarkdown" scheme,
// as URI texts. File URLs go to `handler`, or wait in the process-wide
// pending list while there is none; every other URL goes to `customHandler`
// and is dropped while there is none. Main thread only.
class AppDelegate {
public:
    using FileHandler = std::function<void(const std::vector<std::filesystem::path>&)>;
    using URLHandler = std::function<void(const std::vector<std::string>&)>;

    // File URLs that arrived while there was no handler, in arrival order.
    static std::vector<std::filesystem::path>& pendingFileURLs();

    void setHandler(FileHandler handler) { handler_ = std::move(handler); }
    void setCustomHandler(URLHandler handler) { customHandler_ = std::move(handler); }
    bool hasHandlers() const { return handler_ && customHandler_; }

    void receive(const std::vector<std::string>& uris);
    // The open-file request for one path; always accepted.
    void openFile(const std::filesystem::path& path);

private:
    void deliverFiles(const std::vector<std::filesystem::path>& files);

    FileHandler handler_;
    URLHandler customHandler_;
};

} // namespace tolm::services
