#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tolm::services {

// The help document in the language best suited to the user: for each of
// the user's languages in order ("en" itself left to the last step), the
// localization ("de-AT"), then its language ("de"); at last the English one.
// The resources hold it as help/<localization>/TolmMarkdownHelp.md.
std::optional<std::filesystem::path> helpDocumentURL();
std::optional<std::filesystem::path> helpDocumentURL(const std::vector<std::string>& preferredLocalizations,
                                                     const std::filesystem::path& resources);

// The user's languages as localizations ("de_AT.UTF-8" becomes "de-AT"),
// without "C" and "POSIX" and without repeats, from GLib's list.
std::vector<std::string> preferredLocalizations();

} // namespace tolm::services
