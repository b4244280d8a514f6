/*
 * Keeps usage events in memory so that a test can compare them as plain strings. The recorder
 * built here takes one shared reference to the sink, and the test keeps another to read what
 * arrived. Events stay in the order they were sent, and both text views follow that order.
 */
#pragma once

#include "Usage/UsageAnalytics.hpp"
#include "Usage/UsageEventSink.hpp"

#include <memory>
#include <string>
#include <vector>

namespace tolm::test {

// A sink that keeps what it was given.
class RecordingUsageSink : public usage::UsageEventSink {
public:
    void start(const std::string& installationID) override { startedWith.push_back(installationID); }
    void send(const usage::UsageEvent& event) override { events.push_back(event); }

    std::vector<std::string> names() const
    {
        std::vector<std::string> result;
        for (const auto& event : events) {
            result.push_back(event.name);
        }
        return result;
    }

    // Each event as its name and the given properties' texts, "name key=value ...".
    std::vector<std::string> describe(const std::vector<std::string>& keys) const
    {
        // With keys "kind" and "size", an event "open" whose only property is kind, with the text
        // "md", gives "open kind=md". Pairs follow the order of the keys asked for, not that of
        // the properties.
        std::vector<std::string> lines;
        for (const auto& event : events) {
            std::string line = event.name;
            for (const auto& key : keys) {
                const auto found = event.properties.find(key);
                // A property that is absent or holds no text is left out, so the line never shows
                // an empty placeholder for it.
                if (found != event.properties.end() && found->second.asText() != nullptr) {
                    line += " " + key + "=" + *found->second.asText();
                }
            }
            lines.push_back(line);
        }
        return lines;
    }

    std::vector<std::string> startedWith;
    std::vector<usage::UsageEvent> events;
};

// An enabled recorder that sends to `sink`, on a fixed clock.
inline std::unique_ptr<usage::UsageAnalytics> recorderInto(platform::DefaultsStore& defaults,
                                                           std::shared_ptr<RecordingUsageSink> sink,
                                                           platform::Scheduler& scheduler)
{
    // The clock returns the same default time on every call, so nothing recorded depends on when
    // the test runs.
    auto recorder = std::make_unique<usage::UsageAnalytics>(
        defaults, usage::UsageEnvironment{"1.0", "1", "stable", "12", "x86_64", "en"}, [] { return platform::SystemTime{}; },
        std::move(sink), scheduler);
    recorder->setEnabled(true);
    return recorder;
}

} // namespace tolm::test
