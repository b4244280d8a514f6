/*
 * Stands between session code and UsageAnalytics: callers see only the session::UsageRecorder
 * interface, while the object holds the analytics by reference and a callable that looks for the
 * help document.
 */
#pragma once

#include "Session/UsageRecorder.hpp"

#include <filesystem>
#include <functional>
#include <optional>

namespace tolm::usage {

class UsageAnalytics;

// The sessions' usage events, handed to the process's analytics.
class AnalyticsUsageRecorder final : public session::UsageRecorder {
public:
    using HelpLookup = std::function<std::optional<std::filesystem::path>()>;

    // `helpDocument` finds the help document, to tell it from the user's own.
    AnalyticsUsageRecorder(UsageAnalytics& analytics, HelpLookup helpDocument);

    void track(std::string_view name, const UsageProperties& properties) override;
    void featureUsed(std::string_view feature, std::string_view action, std::string_view source,
                     const UsageProperties& extras) override;
    void operationFailed(std::string_view operation, std::string_view errorCode, bool recoverable) override;
    void workspaceOpened(std::string_view source, std::int64_t folderCount, std::int64_t markdownCount) override;
    void searchUsed(std::string_view scope, std::string_view mode, std::string_view query,
                    std::int64_t resultCount) override;
    DocumentContexts documentContexts() const override;

private:
    // Held by reference, so the analytics object must outlive this recorder.
    UsageAnalytics& analytics_;
    // The lookup can answer with no path at all, which is a different case from a path that is not
    // the user's document.
    HelpLookup helpDocument_;
};

} // namespace tolm::usage
