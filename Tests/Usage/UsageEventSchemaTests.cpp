/*
 * Pins down what usage events may contain: the permitted names and values, the text rule behind
 * each key, the properties each event needs, and the mapping of raw numbers and settings to coarse
 * buckets. The tests are mostly tables of rows run through one static function of
 * UsageEventSchema, with the row's key, name or index printed on failure. Checks come in layers:
 * sanitize drops single properties that break a rule, while isValidEvent accepts or rejects a
 * whole event, including the optional extras of featureUsed. The expected lists are written out in
 * full, so a change to the schema has to be repeated here. The last test covers
 * documentContentFlags, which looks for content markers in rendered HTML.
 */
#include "Usage/UsageEventSchema.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace tolm::usage {
namespace {

// Copies the names into an ordered set of owned strings, so comparisons do not depend on the order
// in which the schema's container yields them, and a failure prints a sorted list.
std::set<std::string> sorted(const UsageNameSet& names) { return {names.begin(), names.end()}; }

TEST(UsageEventSchema, ListsHoldExactlyTheirMembers)
{
    using S = UsageEventSchema;
    // Equality works both ways: a name added to the schema fails here just as a removed one does.
    // Similar lists differ on purpose, so rows cannot be shared: a dropped file is drag_drop among
    // the open sources, but a dropped folder is drop among the workspace sources.
    const struct {
        const char* list;
        const UsageNameSet& actual;
        std::set<std::string> expected;
    } cases[] = {
        {"events", S::allowedEventNames(),
         {"appLaunched", "sessionStarted", "onboardingShown", "onboardingCompleted", "documentOpened",
          "readingEngaged", "workspaceOpened", "searchUsed", "featureUsed", "exportUsed", "operationFailed"}},
        {"workspace modes", S::workspaceModes(), {"empty", "single_file", "folders"}},
        {"open sources", S::openSources(),
         {"system_open", "open_dialog", "drag_drop", "sidebar", "recent", "internal_link", "url_scheme", "restore",
          "sample", "help"}},
        {"document contexts", S::documentContexts(), {"user", "sample", "help"}},
        {"workspace sources", S::workspaceSources(),
         {"dialog", "drop", "recent", "restore", "add_folder", "system_open", "sample"}},
        {"feature sources", S::featureSources(), {"menu", "toolbar", "shortcut", "context_menu", "reader", "unknown"}},
        {"operations", S::operations(), {"open_document", "open_workspace", "render", "search", "save", "export"}},
        {"error codes", S::errorCodes(),
         {"not_found", "permission_denied", "unsupported_encoding", "unsupported_type", "too_large", "unreadable",
          "failed"}},
        {"size buckets", S::sizeBuckets(), {"empty", "under_10kb", "10kb_100kb", "100kb_1mb", "over_1mb"}},
        {"count buckets", S::countBuckets(), {"0", "1", "2_9", "10_49", "50_plus"}},
        {"folder count buckets", S::folderCountBuckets(), {"1", "2", "3_plus"}},
        {"query length buckets", S::queryLengthBuckets(), {"1_2", "3_8", "9_24", "25_plus"}},
        {"release channels", S::releaseChannels(), {"stable", "beta", "debug"}},
        {"architectures", S::architectures(), {"arm64", "x86_64"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(sorted(c.actual), c.expected) << c.list;
    }
}

TEST(UsageEventSchema, PropertyKeysInOrderAndFeatureTable)
{
    // Compared as a vector, so order counts as well as membership. A new key must be inserted here
    // at the same position as in the schema.
    const std::vector<std::string_view> keys{
        "product", "event_schema_version", "event_id", "occurred_at", "installation_id", "session_id", "app_version",
        "app_build", "release_channel", "os_version", "architecture", "app_locale", "first_seen_app_version",
        "last_seen_app_version", "previous_app_version", "session_entry", "workspace_mode", "entry", "outcome",
        "setup_choice", "open_source", "document_context", "size_bucket", "has_mermaid", "has_math", "has_tables",
        "source", "folder_count_bucket", "markdown_count_bucket", "scope", "query_length_bucket",
        "result_count_bucket", "mode", "feature", "action", "format", "operation", "error_code", "recoverable",
        "heading_level", "kind", "resolution", "tool", "typeface", "font_size_bucket", "width_bucket",
        "spacing_bucket", "theme"};
    EXPECT_EQ(UsageEventSchema::allowedPropertyKeys(), keys);
    // The lookup is checked apart from the list, so the two cannot drift apart unnoticed.
    for (const auto key : keys) {
        EXPECT_TRUE(UsageEventSchema::isAllowedPropertyKey(key)) << key;
    }
    // Keys outside the list are refused, whatever their form: $lib has a character no listed key
    // uses, while distinct_id looks like an ordinary key.
    EXPECT_FALSE(UsageEventSchema::isAllowedPropertyKey("$lib"));
    EXPECT_FALSE(UsageEventSchema::isAllowedPropertyKey("distinct_id"));

    const std::map<std::string, std::set<std::string>> features{
        {"outline", {"opened", "closed", "heading_selected"}},
        {"sidebar", {"shown", "hidden", "current_file_revealed"}},
        {"focus", {"entered", "exited"}},
        {"editing", {"entered", "exited", "saved", "replace_applied", "markdown_shortcut_applied"}},
        {"split_preview", {"enabled", "disabled"}},
        {"copy", {"page_text", "code", "heading_link", "file_path"}},
        {"reading_appearance", {"typeface_changed", "size_changed", "width_changed", "spacing_changed", "theme_changed"}},
        {"image", {"full_size_opened"}},
        {"reload", {"manual_requested", "automatic_applied"}},
        {"conflict", {"shown", "resolution_selected"}},
        {"reading_position", {"restored", "restoration_failed"}},
        {"integration_setup", {"opened", "command_copied"}},
        {"print", {"requested"}},
    };
    // Rebuilt with owned strings and ordered sets so that both sides have the same type. Comparing
    // whole maps also catches a feature that has no row above.
    std::map<std::string, std::set<std::string>> actual;
    for (const auto& [feature, actions] : UsageEventSchema::featureActions()) {
        actual[std::string(feature)] = sorted(actions);
    }
    EXPECT_EQ(actual, features);
}

TEST(UsageEventSchema, TextRulesMatchTheWholeText)
{
    // Each rule must cover the text from end to end, which is why several valid values come back
    // with a trailing newline and must fail. Identifiers need hyphens but accept either letter
    // case. Timestamps need milliseconds and a real calendar day, so 30 February fails although
    // its digits have the right shape. Versions are ASCII digit groups joined by single dots, with
    // a suffix such as b4 allowed. A key without a rule of its own, such as unlisted_key, still
    // gets the general check for lowercase letters, digits and underscores.
    const struct {
        const char* key;
        // An owned string, not a char pointer, because the last row holds a zero byte: its six
        // bytes are copy, NUL and x. Read as a C string it would end after copy, which is valid,
        // and the row would test nothing.
        std::string text;
        bool valid;
    } cases[] = {
        {"event_id", "3F2504E0-4F89-11D3-9A0C-0305E82C3301", true},
        {"installation_id", "3f2504e0-4f89-11d3-9a0c-0305e82c3301", true},
        {"session_id", "3f2504e0-4F89-11d3-9a0c-0305e82c3301", true},
        {"event_id", "3f2504e04f8911d39a0c0305e82c3301", false},
        {"event_id", "3f2504e0-4f89-11d3-9a0c-0305e82c330g", false},
        {"event_id", "3f2504e0-4f89-11d3-9a0c-0305e82c3301\n", false},
        {"event_id", "{3f2504e0-4f89-11d3-9a0c-0305e82c3301}", false},
        {"occurred_at", "2026-03-01T09:05:07.250Z", true},
        {"occurred_at", "2026-03-01T09:05:07Z", false},
        {"occurred_at", "2026-02-30T09:05:07.250Z", false},
        {"occurred_at", "2026-03-01T09:05:07.250Z\n", false},
        {"app_version", "1", true},
        {"app_version", "1.0", true},
        {"app_version", "1.0b4", true},
        {"app_build", "2026.03.1", true},
        {"os_version", "14.5", true},
        {"previous_app_version", "1..0", false},
        {"first_seen_app_version", "v1.0", false},
        {"last_seen_app_version", "1.", false},
        {"app_version", "1.0\n", false},
        {"app_version", "1.0-beta", false},
        {"app_version", "", false},
        {"app_version", "\xd9\xa1.0", false},  // Arabic-Indic digit one
        {"app_locale", "en", true},
        {"app_locale", "en-US", true},
        {"app_locale", "en_US", false},
        {"app_locale", "EN", false},
        {"app_locale", "en-us", false},
        {"app_locale", "eng", false},
        {"app_locale", "en\n", false},
        {"open_source", "drag_drop", true},
        {"open_source", "Drag_drop", false},
        {"open_source", "drag-drop", false},
        {"open_source", "", false},
        {"open_source", "drag_drop\n", false},
        {"unlisted_key", "any_text_9", true},
        {"feature", std::string("copy\0x", 6), false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(UsageEventSchema::isValidText(c.key, c.text), c.valid) << c.key << " " << c.text;
    }
}

TEST(UsageEventSchema, SanitizeKeepsOnlyAllowedRuleAbidingProperties)
{
    // The first two entries fall to their keys. The next and the fifth and sixth fall to their
    // values: Recent has a capital letter, 7 lies above the highest heading level and -1 is
    // negative.
    const UsageProperties input{
        {"unlisted", UsageValue::text("x")},
        {"$lib", UsageValue::text("posthog")},
        {"open_source", UsageValue::text("Recent")},
        {"feature", UsageValue::text("copy")},
        {"heading_level", UsageValue::number(7)},
        {"event_schema_version", UsageValue::number(-1)},
        {"recoverable", UsageValue::flag(false)},
        {"has_math", UsageValue::flag(true)},
        {"result_count_bucket", UsageValue::number(0)},
        {"product", UsageValue::flag(true)},
    };
    // Sanitizing does not check that a value has the type its key usually carries: a number under
    // result_count_bucket and a flag under product both stay. The flag under product is refused
    // later, by isValidEvent.
    const UsageProperties expected{
        {"feature", UsageValue::text("copy")},
        {"recoverable", UsageValue::flag(false)},
        {"has_math", UsageValue::flag(true)},
        {"result_count_bucket", UsageValue::number(0)},
        {"product", UsageValue::flag(true)},
    };
    EXPECT_EQ(UsageEventSchema::sanitize(input), expected);

    // Levels 1 to 6 are kept, and 0 and 7 are the nearest values outside on each side.
    for (const std::int64_t level : {0, 1, 6, 7}) {
        const auto kept = UsageEventSchema::sanitize({{"heading_level", UsageValue::number(level)}});
        EXPECT_EQ(kept.contains("heading_level"), level >= 1 && level <= 6) << level;
    }
    // Losing the last property leaves an empty map, not an error.
    EXPECT_TRUE(UsageEventSchema::sanitize({{"unlisted", UsageValue::text("x")}}).empty());
}

// Builds the smallest property set that every event needs and lays the row's own properties over
// it. A row can therefore name just what its event adds, or replace a shared value to make it
// invalid.
UsageProperties common(UsageProperties extra)
{
    UsageProperties properties{
        {"product", UsageValue::text("tolm_markdown")},
        {"release_channel", UsageValue::text("stable")},
        {"architecture", UsageValue::text("x86_64")},
    };
    for (auto& [key, value] : extra) {
        // Assigning matters: a plain insert would keep tolm_markdown when a row passes product as
        // other, and that row would then count as valid.
        properties.insert_or_assign(key, value);
    }
    return properties;
}

// Keeps the tables below readable; flags and numbers are spelled out in full, so a value of
// another type stands out.
UsageValue t(const char* text) { return UsageValue::text(text); }

TEST(UsageEventSchema, EventRules)
{
    // A row fails when the event name is unknown, when a shared or required property is missing,
    // or when a required value is outside its list. Action is checked against its feature: shown
    // exists for sidebar but not for copy. An optional extra can also sink featureUsed, as kind
    // with underline does although the other three values fit. Some properties are looser:
    // has_math may be a number, and recoverable must be present but may be the text yes.
    const struct {
        const char* name;
        UsageProperties properties;
        bool valid;
    } cases[] = {
        {"appLaunched", common({}), true},
        {"appLaunched", {}, false},
        {"appLaunched", common({{"product", t("other")}}), false},
        {"appLaunched", common({{"product", UsageValue::flag(true)}}), false},
        {"appLaunched", common({{"release_channel", t("nightly")}}), false},
        {"appLaunched", common({{"architecture", t("riscv64")}}), false},
        {"unknownEvent", common({}), false},
        {"sessionStarted", common({{"session_entry", t("cold_start")}, {"workspace_mode", t("empty")}}), true},
        {"sessionStarted", common({{"session_entry", t("resume")}, {"workspace_mode", t("folders")}}), true},
        {"sessionStarted", common({{"session_entry", t("warm")}, {"workspace_mode", t("empty")}}), false},
        {"sessionStarted", common({{"session_entry", t("resume")}}), false},
        {"onboardingShown", common({{"entry", t("replay")}}), true},
        {"onboardingShown", common({{"entry", t("again")}}), false},
        {"onboardingCompleted", common({{"outcome", t("skip")}, {"setup_choice", t("skipped")}}), true},
        {"onboardingCompleted", common({{"outcome", t("skip")}, {"setup_choice", t("maybe")}}), false},
        {"documentOpened",
         common({{"open_source", t("recent")},
                 {"document_context", t("user")},
                 {"workspace_mode", t("single_file")},
                 {"size_bucket", t("under_10kb")},
                 {"has_math", UsageValue::number(3)}}),
         true},
        {"documentOpened",
         common({{"document_context", t("user")}, {"workspace_mode", t("single_file")}, {"size_bucket", t("empty")}}),
         false},
        {"readingEngaged",
         common({{"document_context", t("help")}, {"workspace_mode", t("folders")}, {"open_source", t("help")}}), true},
        {"readingEngaged",
         common({{"document_context", t("other")}, {"workspace_mode", t("folders")}, {"open_source", t("help")}}),
         false},
        {"workspaceOpened",
         common({{"source", t("drop")}, {"folder_count_bucket", t("3_plus")}, {"markdown_count_bucket", t("0")}}),
         true},
        {"workspaceOpened",
         common({{"source", t("drag_drop")}, {"folder_count_bucket", t("1")}, {"markdown_count_bucket", t("0")}}),
         false},
        {"searchUsed",
         common({{"scope", t("sidebar")},
                 {"mode", t("replace")},
                 {"query_length_bucket", t("25_plus")},
                 {"result_count_bucket", t("50_plus")}}),
         true},
        {"searchUsed",
         common({{"scope", t("sidebar")},
                 {"mode", t("find")},
                 {"query_length_bucket", t("0")},
                 {"result_count_bucket", t("1")}}),
         false},
        {"featureUsed", common({{"feature", t("copy")}, {"action", t("code")}, {"source", t("menu")}}), true},
        {"featureUsed", common({{"feature", t("copy")}, {"action", t("shown")}, {"source", t("menu")}}), false},
        {"featureUsed", common({{"feature", t("copy")}, {"action", t("code")}, {"source", t("dock")}}), false},
        {"featureUsed", common({{"action", t("code")}, {"source", t("menu")}}), false},
        {"featureUsed",
         common({{"feature", t("editing")},
                 {"action", t("markdown_shortcut_applied")},
                 {"source", t("shortcut")},
                 {"kind", t("underline")}}),
         false},
        {"exportUsed", common({{"format", t("pdf")}, {"source", t("menu")}}), true},
        {"exportUsed", common({{"format", t("docx")}, {"source", t("menu")}}), false},
        {"operationFailed",
         common({{"operation", t("save")}, {"error_code", t("failed")}, {"recoverable", UsageValue::flag(true)}}), true},
        {"operationFailed",
         common({{"operation", t("save")}, {"error_code", t("failed")}, {"recoverable", t("yes")}}), true},
        {"operationFailed", common({{"operation", t("save")}, {"error_code", t("failed")}}), false},
        {"operationFailed",
         common({{"operation", t("print")}, {"error_code", t("failed")}, {"recoverable", UsageValue::flag(true)}}),
         false},
    };
    for (const auto& c : cases) {
        // The index tells apart rows that share an event name. It is worked out from the row's
        // address, so c has to stay a reference into the array; a copy would give a meaningless
        // number.
        EXPECT_EQ(UsageEventSchema::isValidEvent(c.name, c.properties), c.valid) << c.name << " #" << (&c - cases);
    }
}

TEST(UsageEventSchema, FeatureExtras)
{
    // Extras are optional, so an empty map passes. A value is judged only when it has the expected
    // type: heading_level 9 fails as a number out of range, yet the text nine passes, and so does
    // a flag under kind. Text must match a listed value exactly, so 23_25 fails although it looks
    // like a bucket.
    const struct {
        UsageProperties extras;
        bool valid;
    } cases[] = {
        {{}, true},
        {{{"heading_level", UsageValue::number(6)}}, true},
        {{{"heading_level", UsageValue::number(9)}}, false},
        {{{"heading_level", t("nine")}}, true},
        {{{"kind", t("list")}}, true},
        {{{"kind", t("table")}}, false},
        {{{"kind", UsageValue::flag(true)}}, true},
        {{{"resolution", t("show_changes")}}, true},
        {{{"resolution", t("merge")}}, false},
        {{{"tool", t("unknown")}}, true},
        {{{"tool", t("vim")}}, false},
        {{{"typeface", t("mono")}}, true},
        {{{"typeface", t("comic")}}, false},
        {{{"theme", t("dark")}}, true},
        {{{"theme", t("sepia")}}, false},
        {{{"font_size_bucket", t("20_22")}}, true},
        {{{"font_size_bucket", t("23_25")}}, false},
        {{{"width_bucket", t("880_960")}}, true},
        {{{"width_bucket", t("1000")}}, false},
        {{{"spacing_bucket", t("open")}}, true},
        {{{"spacing_bucket", t("wide")}}, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(UsageEventSchema::hasValidFeatureExtras(c.extras), c.valid) << "#" << (&c - cases);
    }
}

TEST(UsageEventSchema, Buckets)
{
    using S = UsageEventSchema;
    // Rows sit on both sides of each limit, since a limit belongs to the bucket above it. Sizes
    // count in units of 1024: 10 * 1024 = 10240 is the first byte count in 10kb_100kb, and 10239
    // still falls under_10kb. Negative sizes and counts land in the lowest bucket. Folder counts
    // have no zero bucket, so 0 is reported as 1.
    const struct {
        // A plain function pointer lets one table serve all four bucket functions, which therefore
        // have to keep this exact signature.
        std::string (*bucket)(std::int64_t);
        std::int64_t value;
        const char* expected;
    } cases[] = {
        {S::sizeBucket, -5, "empty"},         {S::sizeBucket, 0, "empty"},
        {S::sizeBucket, 1, "under_10kb"},     {S::sizeBucket, 10239, "under_10kb"},
        {S::sizeBucket, 10240, "10kb_100kb"}, {S::sizeBucket, 102399, "10kb_100kb"},
        {S::sizeBucket, 102400, "100kb_1mb"}, {S::sizeBucket, 1048575, "100kb_1mb"},
        {S::sizeBucket, 1048576, "over_1mb"}, {S::countBucket, -1, "0"},
        {S::countBucket, 0, "0"},             {S::countBucket, 1, "1"},
        {S::countBucket, 2, "2_9"},           {S::countBucket, 9, "2_9"},
        {S::countBucket, 10, "10_49"},        {S::countBucket, 49, "10_49"},
        {S::countBucket, 50, "50_plus"},      {S::folderCountBucket, 0, "1"},
        {S::folderCountBucket, 1, "1"},       {S::folderCountBucket, 2, "2"},
        {S::folderCountBucket, 3, "3_plus"},  {S::queryLengthBucket, 1, "1_2"},
        {S::queryLengthBucket, 2, "1_2"},     {S::queryLengthBucket, 3, "3_8"},
        {S::queryLengthBucket, 8, "3_8"},     {S::queryLengthBucket, 9, "9_24"},
        {S::queryLengthBucket, 24, "9_24"},   {S::queryLengthBucket, 25, "25_plus"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.bucket(c.value), c.expected) << c.value;
    }
}

TEST(UsageEventSchema, AppearanceActions)
{
    // Numbers are cut at the lower limit of the next bucket, not rounded, so 19.99 stays in 17_19,
    // and 739 belongs to 640_720 although the label ends at 720. The whole text must be a number:
    // " 14", "14 " and "14,5" are not read as 14, which would give 14_16, but take the default
    // 17_19. Width and spacing default to 740_860 and regular in the same way.
    const struct {
        const char* key;
        std::string value;
        // Holds the action name, the key of the extra that goes with it, and that extra's value. A
        // setting key that is not recognised is treated as typeface, as the last row shows.
        AppearanceAction expected;
    } cases[] = {
        {"size", "16.4", {"size_changed", "font_size_bucket", "14_16"}},
        {"size", "17", {"size_changed", "font_size_bucket", "17_19"}},
        {"size", "19.99", {"size_changed", "font_size_bucket", "17_19"}},
        {"size", "20", {"size_changed", "font_size_bucket", "20_22"}},
        {"size", "large", {"size_changed", "font_size_bucket", "17_19"}},
        {"size", " 14", {"size_changed", "font_size_bucket", "17_19"}},
        {"size", "14 ", {"size_changed", "font_size_bucket", "17_19"}},
        {"size", "14,5", {"size_changed", "font_size_bucket", "17_19"}},
        {"size", "", {"size_changed", "font_size_bucket", "17_19"}},
        {"width", "880", {"width_changed", "width_bucket", "880_960"}},
        {"width", "739", {"width_changed", "width_bucket", "640_720"}},
        {"width", "740", {"width_changed", "width_bucket", "740_860"}},
        {"width", "wide", {"width_changed", "width_bucket", "740_860"}},
        {"spacing", "1.5", {"spacing_changed", "spacing_bucket", "regular"}},
        {"spacing", "1.4", {"spacing_changed", "spacing_bucket", "compact"}},
        {"spacing", "1.75", {"spacing_changed", "spacing_bucket", "open"}},
        {"spacing", "?", {"spacing_changed", "spacing_bucket", "regular"}},
        {"theme", "dark", {"theme_changed", "theme", "dark"}},
        {"typeface", "serif", {"typeface_changed", "typeface", "serif"}},
        {"unexpected", "mono", {"typeface_changed", "typeface", "mono"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(UsageEventSchema::appearanceAction(c.key, c.value), c.expected) << c.key << " '" << c.value << "'";
    }
}

TEST(DocumentContentFlags, SubstringProbes)
{
    // The probes look for pieces of text and do not parse HTML, so exact spelling decides. The
    // math probe matches the start of a class name and so accepts mathematics, while the mermaid
    // class must be closed by its quote, which rules out mermaid-like. An id that starts with
    // mermaid- counts as well. Matching is case-sensitive, so <TABLE> is not seen. A <table tag
    // may carry attributes, and one page can set all three flags.
    const struct {
        const char* html;
        DocumentContentFlags expected;
    } cases[] = {
        {"<p>plain</p>", {}},
        {R"(<pre class="mermaid">graph</pre>)", {.mermaid = true}},
        {R"(<div id="mermaid-3"></div>)", {.mermaid = true}},
        {R"(<pre class="mermaid-like">)", {}},
        {R"(<span class="math inline">x</span>)", {.math = true}},
        {R"(<div class="math-display">)", {.math = true}},
        {R"(<span class="mathematics">)", {.math = true}},
        {"<table><tr></tr></table>", {.tables = true}},
        {"<TABLE>", {}},
        {R"(<table class="math"><pre class="mermaid">)", {true, true, true}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(documentContentFlags(c.html), c.expected) << c.html;
    }
}

} // namespace
} // namespace tolm::usage
