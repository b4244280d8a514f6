/*
 * Finds the help file by probing folders in order of the user's languages and returning the first
 * regular file found. The overload without arguments feeds the system's language list and the
 * resource folder into the one that does the search, so the search itself can run on any list and
 * folder.
 */
#include "Services/HelpDocument.hpp"

#include "Platform/BundleResources.hpp"

#include <glib.h>

#include <algorithm>
#include <system_error>

namespace tolm::services {
namespace {

constexpr const char* kDevelopmentLocalization = "en";

// Gives the path only if the file exists. Names that could lead out of the help folder are
// rejected first; the explicit length of 2 keeps the NUL character in the searched set, where a
// plain literal would end before it.
std::optional<std::filesystem::path> localizedHelp(const std::filesystem::path& resources,
                                                   const std::string& localization)
{
    // A localization is a plain folder name.
    if (localization.empty() || localization == "." || localization == ".." ||
        localization.find_first_of(std::string_view("/\0", 2)) != std::string::npos) {
        return std::nullopt;
    }
    const auto url = resources / "help" / localization / "TolmMarkdownHelp.md";
    std::error_code error;
    // With the error_code overload a failing lookup counts as not found instead of throwing.
    if (!std::filesystem::is_regular_file(url, error)) {
        return std::nullopt;
    }
    return url;
}

// The first non-empty piece between hyphens ("de" of "-de-AT"), or the whole
// localization when every piece is empty.
std::string languagePart(const std::string& localization)
{
    // For "-de-AT" the first hyphen is at 0, so the piece is empty and start becomes 1; the next
    // hyphen is at 3, which gives "de".
    std::size_t start = 0;
    while (start < localization.size()) {
        // Without a further hyphen find returns npos, which min turns into the end of the text.
        const std::size_t end = std::min(localization.find('-', start), localization.size());
        if (end > start) {
            return localization.substr(start, end - start);
        }
        start = end + 1;
    }
    return localization;
}

} // namespace

std::optional<std::filesystem::path> helpDocumentURL(const std::vector<std::string>& localizations,
                                                     const std::filesystem::path& resources)
{
    for (const auto& localization : localizations) {
        // Only the exact text "en" is skipped; "en-GB" still reaches the English folder through
        // its language part below.
        if (localization == kDevelopmentLocalization) {
            continue;
        }
        if (auto found = localizedHelp(resources, localization)) {
            return found;
        }
        const std::string language = languagePart(localization);
        // A name without a region has just been tried, so it is not looked up twice.
        if (language != localization) {
            if (auto found = localizedHelp(resources, language)) {
                return found;
            }
        }
    }
    return localizedHelp(resources, kDevelopmentLocalization);
}

std::optional<std::filesystem::path> helpDocumentURL()
{
    return helpDocumentURL(preferredLocalizations(), platform::bundleResourceDirectory());
}

std::vector<std::string> preferredLocalizations()
{
    std::vector<std::string> result;
    // GLib's list ends with a null pointer and contains variants of each locale: "de_AT.UTF-8",
    // "de_AT", "de.UTF-8" and "de" shrink to "de-AT" and "de".
    for (const char* const* name = g_get_language_names(); *name != nullptr; ++name) {
        std::string localization(*name);
        // Drops the codeset and modifier; when there is neither, find_first_of gives npos and the
        // whole name is kept.
        localization = localization.substr(0, localization.find_first_of(".@"));
        std::replace(localization.begin(), localization.end(), '_', '-');
        if (localization.empty() || localization == "C" || localization == "POSIX" ||
            std::find(result.begin(), result.end(), localization) != result.end()) {
            continue;
        }
        result.push_back(std::move(localization));
    }
    return result;
}

} // namespace tolm::services
