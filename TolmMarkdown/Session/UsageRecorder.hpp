#pragma once

#include "Usage/UsageValue.hpp"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace tolm::session {

// The usage events a session reports; the application forwards them to its
// analytics, which checks them against the schema and may drop them.
class UsageRecorder {
public:
    virtual ~UsageRecorder() = default;
    virtual void track(std::string_view name, const usage::UsageProperties& properties) = 0;
    virtual void featureUsed(std::string_view feature, std::string_view action, std::string_view source,
                             const usage::UsageProperties& extras = {}) = 0;
    virtual void operationFailed(std::string_view operation, std::string_view errorCode, bool recoverable) = 0;
    virtual void workspaceOpened(std::string_view source, std::int64_t folderCount, std::int64_t markdownCount) = 0;
    virtual void searchUsed(std::string_view scope, std::string_view mode, std::string_view query,
                            std::int64_t resultCount) = 0;
    // Tells a document's context: "help" for the bundled help document,
    // "sample" inside the sample project, "user" otherwise. It follows links
    // through the disk, so it is called on a worker; it touches nothing else.
    using DocumentContexts = std::function<std::string(const std::filesystem::path& document)>;
    virtual DocumentContexts documentContexts() const = 0;

    // The user's answer to a conflict between unsaved edits and the disk.
    void conflictResolutionSelected(std::string_view resolution)
    {
        featureUsed("conflict", "resolution_selected", "unknown",
                    {{"resolution", usage::UsageValue::text(std::string(resolution))}});
    }
};

} // namespace tolm::session
