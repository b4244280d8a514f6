/*
 * Gathers the facts about the running build and system that usage events carry. current() reads
 * the os-release text and the user's first language name, then hands both with the bundle
 * information to from(), which does no reading of its own and so gives the same result for the
 * same input. Every field has a fallback, so a missing file or an empty version still yields a
 * filled-in environment.
 */
#include "Usage/UsageEnvironment.hpp"

#include "Platform/FileReading.hpp"

#include <glib.h>

#include <optional>
#include <utility>

namespace tolm::usage {

namespace {

#if defined(__aarch64__)
constexpr char kArchitecture[] = "arm64";
#elif defined(__x86_64__)
constexpr char kArchitecture[] = "x86_64";
#else
// Not one the usage schema knows: events from such builds are not sent.
constexpr char kArchitecture[] = "unknown";
#endif

constexpr std::size_t kOSReleaseLimit = 64 * 1024;

// A regular file's text; nothing for anything else or a file over the limit.
std::optional<std::string> readSmallFile(const char* path)
{
    auto read = platform::readRegularFile(path, kOSReleaseLimit);
    // A failed read and a result over the limit both end as nothing, which lets current() go on to
    // its second path.
    if (!read || read->bytes.size() > kOSReleaseLimit) return std::nullopt;
    return std::move(read->bytes);
}

std::string_view unquoted(std::string_view value)
{
    // The size test keeps a lone quote from counting as both the opening and the closing one.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
        return value.substr(1, value.size() - 2);
    }
    return value;
}

std::string_view leadingDigits(std::string_view text)
{
    std::size_t count = 0;
    while (count < text.size() && g_ascii_isdigit(text[count])) ++count;
    return text.substr(0, count);
}

// "major.minor" from VERSION_ID, the digit groups as written ("22.04");
// "12" gives "12.0", and a missing or non-numeric version "0.0".
std::string osVersionFromOSRelease(std::string_view osRelease)
{
    constexpr std::string_view field = "VERSION_ID=";
    while (!osRelease.empty()) {
        const std::size_t lineEnd = osRelease.find('\n');
        std::string_view line = osRelease.substr(0, lineEnd);
        // The last line needs its own case: npos + 1 wraps to 0, so substr would return the same
        // text and the loop would not end.
        osRelease = lineEnd == std::string_view::npos ? std::string_view() : osRelease.substr(lineEnd + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (!line.starts_with(field)) continue;

        const std::string_view value = unquoted(line.substr(field.size()));
        const std::string_view major = leadingDigits(value);
        // The first VERSION_ID line decides; "rolling" has no leading digits and ends the search
        // with "0.0".
        if (major.empty()) break;
        std::string_view minor;
        // For "22.04.3" the major is "22", the character at index 2 is the dot, and the minor
        // stops at "04".
        if (value.size() > major.size() && value[major.size()] == '.') {
            minor = leadingDigits(value.substr(major.size() + 1));
        }
        return std::string(major) + "." + (minor.empty() ? std::string("0") : std::string(minor));
    }
    return "0.0";
}

// The language part of "de_CH.UTF-8", "pt-BR" or "fr@euro", when it is two
// lower-case letters; "en" for anything else ("C", "fil_PH").
std::string languageCode(std::string_view localeName)
{
    // Without a separator find_first_of gives npos, and substr then takes the whole name, so "de"
    // stays "de".
    const std::string_view language = localeName.substr(0, localeName.find_first_of("_-.@"));
    if (language.size() == 2 && g_ascii_islower(language[0]) && g_ascii_islower(language[1])) {
        return std::string(language);
    }
    return "en";
}

} // namespace

UsageEnvironment UsageEnvironment::from(const platform::BundleInfo& bundle, std::string_view osRelease,
                                        std::string_view localeName)
{
    return {
        .appVersion = bundle.version.empty() ? "1.0.0" : bundle.version,
        .appBuild = bundle.build.empty() ? "1" : bundle.build,
        .releaseChannel = "stable",
        .osVersion = osVersionFromOSRelease(osRelease),
        .architecture = kArchitecture,
        .appLocale = languageCode(localeName),
    };
}

UsageEnvironment UsageEnvironment::current()
{
    auto osRelease = readSmallFile("/etc/os-release");
    if (!osRelease) osRelease = readSmallFile("/usr/lib/os-release");
    const char* const* languages = g_get_language_names();
    // The value_or result is a temporary that lives until this statement ends; from() copies what
    // it keeps into strings.
    return from(platform::BundleInfo::main(), osRelease.value_or(""), languages[0] != nullptr ? languages[0] : "");
}

} // namespace tolm::usage
