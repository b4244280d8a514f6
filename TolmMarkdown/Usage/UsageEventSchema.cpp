/*
 * Holds the fixed names, keys and value sets that usage properties are judged against, and the
 * functions that judge them. sanitize works on single properties and drops those whose key is not
 * listed or whose text or number breaks a rule. isValidEvent then judges the remaining set as a
 * whole: the common properties first, then the event's entry in eventRules, then any extra
 * condition. The bucket functions and appearanceAction produce texts for the same properties, so
 * their labels must stay equal to the members of the sets here.
 */
#include "Usage/UsageEventSchema.hpp"

#include "Platform/InternetDateTime.hpp"
#include "Platform/UUIDText.hpp"

#include <glib.h>

#include <utility>

namespace tolm::usage {

namespace {

// These three compare plain ASCII ranges, so the locale has no influence and a byte of a non-ASCII
// character fails all of them.
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isLower(char c) { return c >= 'a' && c <= 'z'; }
bool isUpper(char c) { return c >= 'A' && c <= 'Z'; }

// The text checks are written out rather than run through a regular
// expression engine: each is a single pass that must cover the whole text, so
// a trailing line break can never slip past an end anchor.

// [0-9]+(\.[0-9A-Za-z]+)*
bool isVersionText(std::string_view text)
{
    // The index marks the first unread character throughout. In "1.2b" the leading digits end at
    // 1, the dot is stepped over, and the group "2b" runs to the end; "v1" stops at 0 and fails.
    std::size_t at = 0;
    while (at < text.size() && isDigit(text[at])) ++at;
    if (at == 0) return false;
    while (at < text.size()) {
        if (text[at] != '.') return false;
        // The start is taken after the dot, so "1." and "1..2" leave an empty group and are
        // refused below.
        const std::size_t groupStart = ++at;
        while (at < text.size() && (isDigit(text[at]) || isLower(text[at]) || isUpper(text[at]))) ++at;
        if (at == groupStart) return false;
    }
    return true;
}

// [a-z]{2}(-[A-Z]{2})?
bool isLocaleText(std::string_view text)
{
    // Settling the length first means indexes 2 to 4 are read only when they exist. "de" and
    // "pt-BR" go on, "fil" ends here.
    if (text.size() != 2 && text.size() != 5) return false;
    if (!isLower(text[0]) || !isLower(text[1])) return false;
    return text.size() == 2 || (text[2] == '-' && isUpper(text[3]) && isUpper(text[4]));
}

// [a-z0-9_]+
bool isLowerSnakeText(std::string_view text)
{
    // The loop alone would accept an empty text, since it would find nothing to object to.
    if (text.empty()) return false;
    for (const char c : text) {
        if (!isLower(c) && !isDigit(c) && c != '_') return false;
    }
    return true;
}

// The value's text, or the empty text when the key is missing or not a text,
// so that a missing value fails every membership test.
std::string_view textOf(const UsageProperties& properties, std::string_view key)
{
    const auto found = properties.find(key);
    if (found == properties.end()) return {};
    const std::string* text = found->second.asText();
    // The view points into the string held by the map, so it is valid only while that property
    // stays unchanged.
    return text ? std::string_view(*text) : std::string_view();
}

bool textIn(const UsageProperties& properties, std::string_view key, const UsageNameSet& members)
{
    // A missing key arrives here as the empty text, which must therefore not be added to a set
    // used for a required property.
    return members.contains(textOf(properties, key));
}

// What an event must carry beyond the common rule.
struct EventRule {
    // featurePair checks the action against its feature and then the optional extras;
    // recoverablePresent asks only that the key is there.
    enum class Extra { none, featurePair, recoverablePresent };
    // Each pair names a required key and the set its text must belong to. The sets are held by
    // pointer, so they must outlive the rule.
    std::vector<std::pair<std::string_view, const UsageNameSet*>> members;
    Extra extra = Extra::none;
};

const std::unordered_map<std::string_view, EventRule>& eventRules()
{
    using S = UsageEventSchema;
    // These sets have to be static because the rules below keep their addresses beyond this call.
    static const UsageNameSet sessionEntries{"cold_start", "resume"};
    static const UsageNameSet onboardingEntries{"first_run", "replay"};
    static const UsageNameSet outcomes{"open_file", "open_folder", "sample", "skip"};
    static const UsageNameSet setupChoices{"enabled", "skipped", "not_offered"};
    static const UsageNameSet searchScopes{"document", "workspace", "sidebar"};
    static const UsageNameSet searchModes{"find", "replace"};
    static const UsageNameSet exportFormats{"pdf", "html"};
    // "appLaunched" has no entry, so isValidEvent accepts it on the common rule alone. An event
    // left out here by mistake would be accepted in the same way.
    static const std::unordered_map<std::string_view, EventRule> rules{
        {"sessionStarted", {{{"session_entry", &sessionEntries}, {"workspace_mode", &S::workspaceModes()}}}},
        {"onboardingShown", {{{"entry", &onboardingEntries}}}},
        {"onboardingCompleted", {{{"outcome", &outcomes}, {"setup_choice", &setupChoices}}}},
        {"documentOpened",
         {{{"open_source", &S::openSources()},
           {"document_context", &S::documentContexts()},
           {"workspace_mode", &S::workspaceModes()},
           {"size_bucket", &S::sizeBuckets()}}}},
        {"readingEngaged",
         {{{"document_context", &S::documentContexts()},
           {"workspace_mode", &S::workspaceModes()},
           {"open_source", &S::openSources()}}}},
        {"workspaceOpened",
         {{{"source", &S::workspaceSources()},
           {"folder_count_bucket", &S::folderCountBuckets()},
           {"markdown_count_bucket", &S::countBuckets()}}}},
        {"searchUsed",
         {{{"scope", &searchScopes},
           {"mode", &searchModes},
           {"query_length_bucket", &S::queryLengthBuckets()},
           {"result_count_bucket", &S::countBuckets()}}}},
        {"featureUsed", {{{"source", &S::featureSources()}}, EventRule::Extra::featurePair}},
        {"exportUsed", {{{"format", &exportFormats}, {"source", &S::featureSources()}}}},
        {"operationFailed",
         {{{"operation", &S::operations()}, {"error_code", &S::errorCodes()}}, EventRule::Extra::recoverablePresent}},
    };
    return rules;
}

struct ExtraRule {
    std::string_view key;
    UsageNameSet members;
};

const std::vector<ExtraRule>& textExtraRules()
{
    // These keys are optional on a featureUsed event: hasValidFeatureExtras looks only at the ones
    // present. The bucket members must match the labels appearanceAction returns, or such events
    // would be refused.
    static const std::vector<ExtraRule> rules{
        {"kind", {"bold", "italic", "link", "list"}},
        {"resolution", {"keep_edits", "reload_from_disk", "show_changes", "hide_changes"}},
        {"tool", {"unknown"}},
        {"typeface", {"serif", "sans", "mono"}},
        {"theme", {"system", "light", "dark"}},
        {"font_size_bucket", {"14_16", "17_19", "20_22"}},
        {"width_bucket", {"640_720", "740_860", "880_960"}},
        {"spacing_bucket", {"compact", "regular", "open"}},
    };
    return rules;
}

bool isHeadingLevel(std::int64_t level) { return level >= 1 && level <= 6; }

// A decimal number in the C locale covering the whole text, or the fallback.
double appearanceNumber(std::string_view value, double fallback)
{
    const std::string text(value);
    // g_ascii_strtod skips leading white space, so " 17" would otherwise pass as a number covering
    // the whole text.
    if (text.empty() || g_ascii_isspace(text.front())) return fallback;
    char* end = nullptr;
    const double number = g_ascii_strtod(text.c_str(), &end);
    // Parsing stops at the first character that does not fit. "17px" leaves the end pointer two
    // characters short and gives the fallback.
    return end == text.c_str() + text.size() ? number : fallback;
}

} // namespace

DocumentContentFlags documentContentFlags(std::string_view bodyHTML)
{
    const auto contains = [bodyHTML](std::string_view needle) { return bodyHTML.find(needle) != std::string_view::npos; };
    // The math needle has no closing quote, so an attribute with further classes, such as
    // class="math inline", matches too. In the same way "<table" also finds a tag with attributes.
    return {
        .mermaid = contains(R"(class="mermaid")") || contains(R"(id="mermaid-)"),
        .math = contains(R"(class="math)"),
        .tables = contains("<table"),
    };
}

const UsageNameSet& UsageEventSchema::allowedEventNames()
{
    // isValidEvent refuses a name missing from this set before it looks at any rule, so a new
    // event needs an entry here as well as in eventRules.
    static const UsageNameSet names{"appLaunched",    "sessionStarted", "onboardingShown", "onboardingCompleted",
                                    "documentOpened", "readingEngaged", "workspaceOpened", "searchUsed",
                                    "featureUsed",    "exportUsed",     "operationFailed"};
    return names;
}

const std::vector<std::string_view>& UsageEventSchema::allowedPropertyKeys()
{
    // A vector keeps the order, which the unordered set used for lookups would lose.
    static const std::vector<std::string_view> keys{
        "product",          "event_schema_version",   "event_id",
        "occurred_at",      "installation_id",        "session_id",
        "app_version",      "app_build",              "release_channel",
        "os_version",       "architecture",           "app_locale",
        "first_seen_app_version", "last_seen_app_version", "previous_app_version",
        "session_entry",    "workspace_mode",         "entry",
        "outcome",          "setup_choice",           "open_source",
        "document_context", "size_bucket",            "has_mermaid",
        "has_math",         "has_tables",             "source",
        "folder_count_bucket", "markdown_count_bucket", "scope",
        "query_length_bucket", "result_count_bucket", "mode",
        "feature",          "action",                 "format",
        "operation",        "error_code",             "recoverable",
        "heading_level",    "kind",                   "resolution",
        "tool",             "typeface",               "font_size_bucket",
        "width_bucket",     "spacing_bucket",         "theme",
    };
    return keys;
}

bool UsageEventSchema::isAllowedPropertyKey(std::string_view key)
{
    // The lookup set is filled from the ordered list, so a new key has to be added in one place
    // only.
    static const UsageNameSet keys(allowedPropertyKeys().begin(), allowedPropertyKeys().end());
    return keys.contains(key);
}

const UsageNameSet& UsageEventSchema::workspaceModes()
{
    static const UsageNameSet members{"empty", "single_file", "folders"};
    return members;
}

const UsageNameSet& UsageEventSchema::openSources()
{
    static const UsageNameSet members{"system_open",   "open_dialog", "drag_drop", "sidebar", "recent",
                                      "internal_link", "url_scheme",  "restore",   "sample",  "help"};
    return members;
}

const UsageNameSet& UsageEventSchema::documentContexts()
{
    // These are the three results usageDocumentContext can give.
    static const UsageNameSet members{"user", "sample", "help"};
    return members;
}

const UsageNameSet& UsageEventSchema::workspaceSources()
{
    // Every result of usageWorkspaceSource must be a member, or the workspaceOpened event carrying
    // it would be refused. "add_folder" is the one member that function does not return.
    static const UsageNameSet members{"dialog", "drop", "recent", "restore", "add_folder", "system_open", "sample"};
    return members;
}

const UsageNameSet& UsageEventSchema::featureSources()
{
    static const UsageNameSet members{"menu", "toolbar", "shortcut", "context_menu", "reader", "unknown"};
    return members;
}

const UsageNameSet& UsageEventSchema::operations()
{
    static const UsageNameSet members{"open_document", "open_workspace", "render", "search", "save", "export"};
    return members;
}

const UsageNameSet& UsageEventSchema::errorCodes()
{
    static const UsageNameSet members{"not_found", "permission_denied", "unsupported_encoding", "unsupported_type",
                                      "too_large", "unreadable",        "failed"};
    return members;
}

const UsageNameSet& UsageEventSchema::sizeBuckets()
{
    // The members repeat the labels returned by sizeBucket; a label changed in one place only
    // makes documentOpened events fail. The count, folder and query length sets below are tied to
    // their functions in the same way.
    static const UsageNameSet members{"empty", "under_10kb", "10kb_100kb", "100kb_1mb", "over_1mb"};
    return members;
}

const UsageNameSet& UsageEventSchema::countBuckets()
{
    static const UsageNameSet members{"0", "1", "2_9", "10_49", "50_plus"};
    return members;
}

const UsageNameSet& UsageEventSchema::folderCountBuckets()
{
    static const UsageNameSet members{"1", "2", "3_plus"};
    return members;
}

const UsageNameSet& UsageEventSchema::queryLengthBuckets()
{
    static const UsageNameSet members{"1_2", "3_8", "9_24", "25_plus"};
    return members;
}

const UsageNameSet& UsageEventSchema::releaseChannels()
{
    static const UsageNameSet members{"stable", "beta", "debug"};
    return members;
}

const UsageNameSet& UsageEventSchema::architectures()
{
    // A build for another processor reports "unknown", which is absent here, so isValidEvent
    // refuses its events.
    static const UsageNameSet members{"arm64", "x86_64"};
    return members;
}

const std::unordered_map<std::string_view, UsageNameSet>& UsageEventSchema::featureActions()
{
    // An action counts only together with its feature: "saved" is accepted for "editing" but not
    // for "focus".
    static const std::unordered_map<std::string_view, UsageNameSet> table{
        {"outline", {"opened", "closed", "heading_selected"}},
        {"sidebar", {"shown", "hidden", "current_file_revealed"}},
        {"focus", {"entered", "exited"}},
        {"editing", {"entered", "exited", "saved", "replace_applied", "markdown_shortcut_applied"}},
        {"split_preview", {"enabled", "disabled"}},
        {"copy", {"page_text", "code", "heading_link", "file_path"}},
        {"reading_appearance",
         {"typeface_changed", "size_changed", "width_changed", "spacing_changed", "theme_changed"}},
        {"image", {"full_size_opened"}},
        {"reload", {"manual_requested", "automatic_applied"}},
        {"conflict", {"shown", "resolution_selected"}},
        {"reading_position", {"restored", "restoration_failed"}},
        {"integration_setup", {"opened", "command_copied"}},
        {"print", {"requested"}},
    };
    return table;
}

bool UsageEventSchema::isValidText(std::string_view key, std::string_view text)
{
    // This function judges the text alone and does not ask whether the key is allowed; sanitize
    // checks that beforehand.
    if (key == "event_id" || key == "installation_id" || key == "session_id") {
        return platform::isUUIDText(text);
    }
    if (key == "occurred_at") {
        // The parsed time is discarded, as only the success of the parse matters here.
        return platform::parseInternetDateTime(text).has_value();
    }
    if (key == "app_version" || key == "app_build" || key == "os_version" || key == "previous_app_version"
        || key == "first_seen_app_version" || key == "last_seen_app_version") {
        return isVersionText(text);
    }
    if (key == "app_locale") {
        return isLocaleText(text);
    }
    return isLowerSnakeText(text);
}

UsageProperties UsageEventSchema::sanitize(const UsageProperties& properties)
{
    UsageProperties kept;
    for (const auto& [key, value] : properties) {
        if (!isAllowedPropertyKey(key)) continue;
        // A flag matches neither branch below and is kept, since both of its values are
        // acceptable.
        bool keep = true;
        if (const std::string* text = value.asText()) {
            keep = isValidText(key, *text);
        } else if (const std::int64_t* number = value.asNumber()) {
            // A heading level must lie from 1 to 6, while other numbers need only be zero or more.
            // A level of 0 is therefore dropped, but a count of 0 stays.
            keep = key == "heading_level" ? isHeadingLevel(*number) : *number >= 0;
        }
        if (keep) kept.emplace(key, value);
    }
    return kept;
}

bool UsageEventSchema::isValidEvent(std::string_view name, const UsageProperties& properties)
{
    if (properties.empty() || !allowedEventNames().contains(name)) return false;
    if (textOf(properties, "product") != "tolm_markdown") return false;
    // Both are required on every event; a property that sanitize dropped reads as empty text here
    // and fails.
    if (!textIn(properties, "release_channel", releaseChannels())
        || !textIn(properties, "architecture", architectures())) {
        return false;
    }

    const auto rule = eventRules().find(name);
    // With no entry there is nothing further to require, and the common rule has already passed.
    if (rule == eventRules().end()) return true;
    for (const auto& [key, members] : rule->second.members) {
        if (!textIn(properties, key, *members)) return false;
    }
    switch (rule->second.extra) {
    case EventRule::Extra::none:
        return true;
    case EventRule::Extra::featurePair: {
        // An unknown or missing feature gives end(), which must be tested before its action set is
        // used.
        const auto feature = featureActions().find(textOf(properties, "feature"));
        return feature != featureActions().end() && feature->second.contains(textOf(properties, "action"))
            && hasValidFeatureExtras(properties);
    }
    case EventRule::Extra::recoverablePresent:
        // Only presence is tested, so a value of false satisfies the rule as well as true.
        return properties.contains("recoverable");
    }
    return false;
}

bool UsageEventSchema::hasValidFeatureExtras(const UsageProperties& properties)
{
    if (const auto level = properties.find("heading_level"); level != properties.end()) {
        // An absent level is fine, but a numeric level of 7 refuses the whole event.
        if (const std::int64_t* number = level->second.asNumber(); number && !isHeadingLevel(*number)) return false;
    }
    for (const auto& rule : textExtraRules()) {
        const auto found = properties.find(rule.key);
        if (found == properties.end()) continue;
        if (const std::string* text = found->second.asText(); text && !rule.members.contains(*text)) return false;
    }
    return true;
}

std::string UsageEventSchema::sizeBucket(std::int64_t byteCount)
{
    // Zero and negative counts share the first bucket. Upper bounds are exclusive and use units of
    // 1024: 10239 bytes give "under_10kb", 10240 give "10kb_100kb".
    if (byteCount <= 0) return "empty";
    if (byteCount < 10 * 1024) return "under_10kb";
    if (byteCount < 100 * 1024) return "10kb_100kb";
    if (byteCount < 1024 * 1024) return "100kb_1mb";
    return "over_1mb";
}

std::string UsageEventSchema::countBucket(std::int64_t count)
{
    if (count <= 0) return "0";
    if (count == 1) return "1";
    // 9 is the last count in "2_9" and 10 the first in "10_49"; 50 already gives "50_plus".
    if (count < 10) return "2_9";
    if (count < 50) return "10_49";
    return "50_plus";
}

std::string UsageEventSchema::folderCountBucket(std::int64_t folderCount)
{
    // There is no bucket for zero, so 0 and negative counts fall into "1".
    if (folderCount < 2) return "1";
    if (folderCount == 2) return "2";
    return "3_plus";
}

std::string UsageEventSchema::queryLengthBucket(std::int64_t characterCount)
{
    // Lengths below 1 also land in the lowest bucket, as the set has none for an empty query.
    if (characterCount <= 2) return "1_2";
    if (characterCount <= 8) return "3_8";
    if (characterCount <= 24) return "9_24";
    return "25_plus";
}

AppearanceAction UsageEventSchema::appearanceAction(std::string_view key, std::string_view value)
{
    if (key == "size") {
        // The fallback of 17 falls in the middle bucket, so an unreadable size reports "17_19".
        // The fallbacks for width and spacing land in their middle buckets too.
        const double size = appearanceNumber(value, 17);
        return {"size_changed", "font_size_bucket", size < 17 ? "14_16" : size < 20 ? "17_19" : "20_22"};
    }
    if (key == "width") {
        const double width = appearanceNumber(value, 800);
        // The tests leave no gaps although the labels do: 730 gives "640_720" and 870 gives
        // "740_860".
        return {"width_changed", "width_bucket", width < 740 ? "640_720" : width < 880 ? "740_860" : "880_960"};
    }
    if (key == "spacing") {
        const double spacing = appearanceNumber(value, 1.6);
        return {"spacing_changed", "spacing_bucket", spacing < 1.5 ? "compact" : spacing < 1.75 ? "regular" : "open"};
    }
    if (key == "theme") {
        // The value is passed on unchecked; hasValidFeatureExtras later decides whether it is a
        // known theme.
        return {"theme_changed", "theme", std::string(value)};
    }
    // Any key not handled above is treated as a typeface change, so a new setting needs its own
    // branch before this line.
    return {"typeface_changed", "typeface", std::string(value)};
}

} // namespace tolm::usage
