#pragma once

#include "Usage/UsageValue.hpp"

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace tolm::usage {

using UsageNameSet = std::unordered_set<std::string_view>;

// The feature action and extra property of one reading-appearance change.
struct AppearanceAction {
    std::string action;
    std::string extraKey;
    std::string extraValue;

    bool operator==(const AppearanceAction&) const = default;
};

// Which optional kinds of content a rendered document holds.
struct DocumentContentFlags {
    bool mermaid = false;
    bool math = false;
    bool tables = false;

    bool operator==(const DocumentContentFlags&) const = default;
};

// Derived from the renderer's body HTML by plain, case-sensitive substring tests.
DocumentContentFlags documentContentFlags(std::string_view bodyHTML);

// The fixed schema every usage event passes before it leaves the program.
// Nothing outside these lists is ever sent. The tables are built once, on
// first use, and never change, so any thread may read them without a lock.
// The recorder exposes these as its own static members.
class UsageEventSchema {
public:
    static const UsageNameSet& allowedEventNames();
    // In their documented order; the first fourteen are the envelope.
    static const std::vector<std::string_view>& allowedPropertyKeys();
    static bool isAllowedPropertyKey(std::string_view key);

    static const UsageNameSet& workspaceModes();
    static const UsageNameSet& openSources();
    static const UsageNameSet& documentContexts();
    static const UsageNameSet& workspaceSources();
    static const UsageNameSet& featureSources();
    static const UsageNameSet& operations();
    static const UsageNameSet& errorCodes();
    static const UsageNameSet& sizeBuckets();
    static const UsageNameSet& countBuckets();
    static const UsageNameSet& folderCountBuckets();
    static const UsageNameSet& queryLengthBuckets();
    static const UsageNameSet& releaseChannels();
    static const UsageNameSet& architectures();
    static const std::unordered_map<std::string_view, UsageNameSet>& featureActions();

    // The text rule of one key: identifiers are UUIDs, "occurred_at" a
    // timestamp, versions dotted digit groups, the locale a language code,
    // everything else lower snake case. The whole text must match.
    static bool isValidText(std::string_view key, std::string_view text);
    // The allow-listed, rule-abiding subset of the properties.
    static UsageProperties sanitize(const UsageProperties& properties);
    // The common rule and the event's own rule, on sanitised properties.
    static bool isValidEvent(std::string_view name, const UsageProperties& properties);
    static bool hasValidFeatureExtras(const UsageProperties& properties);

    static std::string sizeBucket(std::int64_t byteCount);
    static std::string countBucket(std::int64_t count);
    static std::string folderCountBucket(std::int64_t folderCount);
    static std::string queryLengthBucket(std::int64_t characterCount);

    static AppearanceAction appearanceAction(std::string_view key, std::string_view value);
};

} // namespace tolm::usage
