#pragma once

#include "Rendering/RecentFileAccess.hpp"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// What the sidebar writes on its rows and header, derived from plain values
// so it can be checked without a display.
namespace tolm::workspace::SidebarTexts {

using Path = std::filesystem::path;

// "sidebar.<kind>.<containing folder's name>.<name>": tests and assistive
// tools find a row by it. The containing folder of "/x.md" has no name.
std::string rowIdentifier(const std::string& name, const std::string& path, const std::string& kind);
std::string recentRowIdentifier(const std::string& path, const std::string& displayName);

struct HeaderTitle {
    std::string title;
    std::string tooltip;
    bool operator==(const HeaderTitle&) const = default;
};
HeaderTitle headerTitle(const std::vector<Path>& folderURLs, bool isSingleFile,
                        const std::optional<Path>& documentURL);

// Where a filter result lies: its folders below `base`, prefixed with the
// base's name (or full path, when names clash) once several folders are listed.
std::optional<std::string> filteredFileSubtitle(const std::string& path, const Path& base,
                                                const std::vector<Path>& folderURLs);
// The two halves of the above. The label of `base`'s results once several
// folders are listed (nothing with fewer than two), which is the same for
// all of them; and a result's subtitle from its path relative to `base`
// (nothing: outside) and that label.
std::optional<std::string> resultFolderLabel(const Path& base, const std::vector<Path>& folderURLs);
std::optional<std::string> filteredFileSubtitleOfRelative(const std::optional<std::string>& relative,
                                                          const Path& base, const std::optional<std::string>& label);

// A recent row: second line, dimming, the label read aloud and the first
// entry of its menu (its action follows from the state).
struct RecentRow {
    std::optional<std::string> subtitle;
    bool problem = false;
    std::string accessibilityLabel;
    std::string primaryAction;
};
RecentRow recentRow(const std::string& displayName, bool isDirectory,
                    const std::optional<rendering::RecentFileAccess>& state,
                    const std::optional<std::string>& locationHint);

} // namespace tolm::workspace::SidebarTexts
