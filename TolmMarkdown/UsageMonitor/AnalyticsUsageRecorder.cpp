/*
 * Passes usage calls on to UsageAnalytics with their arguments unchanged, adding no checks of its
 * own. documentContexts is different: it hands out a function that classifies a document through
 * usageDocumentContext.
 */
#include "UsageMonitor/AnalyticsUsageRecorder.hpp"

#include "Usage/UsageAnalytics.hpp"
#include "Usage/UsageVocabulary.hpp"

namespace tolm::usage {

AnalyticsUsageRecorder::AnalyticsUsageRecorder(UsageAnalytics& analytics, HelpLookup helpDocument)
    : analytics_(analytics), helpDocument_(std::move(helpDocument))
{
}

void AnalyticsUsageRecorder::track(std::string_view name, const UsageProperties& properties)
{
    analytics_.track(name, properties);
}

void AnalyticsUsageRecorder::featureUsed(std::string_view feature, std::string_view action, std::string_view source,
                                         const UsageProperties& extras)
{
    analytics_.featureUsed(feature, action, source, extras);
}

void AnalyticsUsageRecorder::operationFailed(std::string_view operation, std::string_view errorCode, bool recoverable)
{
    analytics_.operationFailed(operation, errorCode, recoverable);
}

void AnalyticsUsageRecorder::workspaceOpened(std::string_view source, std::int64_t folderCount,
                                             std::int64_t markdownCount)
{
    analytics_.workspaceOpened(source, folderCount, markdownCount);
}

void AnalyticsUsageRecorder::searchUsed(std::string_view scope, std::string_view mode, std::string_view query,
                                        std::int64_t resultCount)
{
    analytics_.searchUsed(scope, mode, query, resultCount);
}

AnalyticsUsageRecorder::DocumentContexts AnalyticsUsageRecorder::documentContexts() const
{
    // The function holds its own copy of the lookup and captures nothing else from the recorder,
    // so it can be called after the recorder is gone.
    return [helpDocument = helpDocument_](const std::filesystem::path& document) {
        // The lookup runs on each call, so a help document that changes later is noticed. With no
        // lookup set, no document is classed as "help".
        return usageDocumentContext(document, helpDocument ? helpDocument() : std::nullopt);
    };
}

} // namespace tolm::usage
