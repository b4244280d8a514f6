/*
 * Flattens each usage call into a line that begins with the method's name, followed by its
 * arguments in order and then any properties. All calls share `events`, so the order between
 * different kinds of call is kept too. `documentContexts` is the one query, and it records
 * nothing.
 */
#pragma once

#include "Session/UsageRecorder.hpp"

#include <string>
#include <vector>

namespace tolm::test {

// Keeps every usage call as one line of text, for comparing whole sequences.
class FakeUsageRecorder final : public session::UsageRecorder {
public:
    std::vector<std::string> events;
    std::string context = "user";
    // When set, tells the contexts instead of `context`.
    DocumentContexts contexts;

    void track(std::string_view name, const usage::UsageProperties& properties) override
    {
        events.push_back("track " + std::string(name) + describe(properties));
    }
    void featureUsed(std::string_view feature, std::string_view action, std::string_view source,
                     const usage::UsageProperties& extras) override
    {
        events.push_back("featureUsed " + std::string(feature) + " " + std::string(action) + " " +
                         std::string(source) + describe(extras));
    }
    void operationFailed(std::string_view operation, std::string_view errorCode, bool recoverable) override
    {
        // The flag becomes a word: a failed "save" with code "io" that can't be recovered gives
        // "operationFailed save io final".
        events.push_back("operationFailed " + std::string(operation) + " " + std::string(errorCode) +
                         (recoverable ? " recoverable" : " final"));
    }
    void workspaceOpened(std::string_view source, std::int64_t folderCount, std::int64_t markdownCount) override
    {
        events.push_back("workspaceOpened " + std::string(source) + " " + std::to_string(folderCount) + " " +
                         std::to_string(markdownCount));
    }
    void searchUsed(std::string_view scope, std::string_view mode, std::string_view query,
                    std::int64_t resultCount) override
    {
        events.push_back("searchUsed " + std::string(scope) + " " + std::string(mode) + " " + std::string(query) +
                         " " + std::to_string(resultCount));
    }
    DocumentContexts documentContexts() const override
    {
        // The fallback gives every path the same context. It copies the string instead of
        // capturing `this`, so a function handed out earlier keeps its answer when the test later
        // changes `context`, and stays usable after the recorder is gone.
        return contexts ? contexts : [context = context](const std::filesystem::path&) { return context; };
    }

private:
    static std::string describe(const usage::UsageProperties& properties)
    {
        std::string text;
        for (const auto& [key, value] : properties) {
            // Each property brings its own leading space, so an empty set adds nothing to the
            // line. A text property `outcome` holding "skip" adds " outcome=skip", and a flag is
            // written as true or false.
            text += " " + key + "=";
            if (const auto* t = value.asText()) text += *t;
            if (const auto* n = value.asNumber()) text += std::to_string(*n);
            if (const auto* f = value.asFlag()) text += *f ? "true" : "false";
        }
        return text;
    }
};

} // namespace tolm::test
