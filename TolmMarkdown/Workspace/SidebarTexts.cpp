/*
 * Composes the wording of the sidebar's header, filter results and recent items. A filter result's
 * subtitle takes two steps: a label for its listed folder, needed only when several are listed,
 * and the folders of its relative path, joined behind that label. filteredFileSubtitle runs both
 * steps for one result, while a caller with many results can work out the label once and use
 * filteredFileSubtitleOfRelative for each.
 */
#include "Workspace/SidebarTexts.hpp"

#include "Rendering/PathHelpers.hpp"

#include <algorithm>

namespace tolm::workspace::SidebarTexts {

namespace {

std::string containingFolderName(const std::string& path)
{
    return Path(path).parent_path().filename().string();
}

std::string joined(const std::vector<Path>& urls)
{
    std::string text;
    for (const Path& url : urls) {
        if (!text.empty()) {
            text += '\n';
        }
        text += url.string();
    }
    return text;
}

} // namespace

std::string rowIdentifier(const std::string& name, const std::string& path, const std::string& kind)
{
    return "sidebar." + kind + "." + containingFolderName(path) + "." + name;
}

std::string recentRowIdentifier(const std::string& path, const std::string& displayName)
{
    return "sidebar.recent." + containingFolderName(path) + "." + displayName;
}

HeaderTitle headerTitle(const std::vector<Path>& folderURLs, bool isSingleFile,
                        const std::optional<Path>& documentURL)
{
    // Listed folders take precedence over an open document, whose name is used only when no folder
    // is listed.
    if (folderURLs.size() == 1) {
        return {folderURLs.front().filename().string(), folderURLs.front().string()};
    }
    if (folderURLs.size() > 1) {
        return {"Folders", joined(folderURLs)};
    }
    if (isSingleFile && documentURL) {
        return {documentURL->filename().string(), documentURL->string()};
    }
    return {"Tolm Markdown", "Tolm Markdown"};
}

std::optional<std::string> filteredFileSubtitle(const std::string& path, const Path& base,
                                                const std::vector<Path>& folderURLs)
{
    return filteredFileSubtitleOfRelative(rendering::relativePathInFolder(path, base), base,
                                          resultFolderLabel(base, folderURLs));
}

std::optional<std::string> resultFolderLabel(const Path& base, const std::vector<Path>& folderURLs)
{
    if (folderURLs.size() < 2) {
        return std::nullopt;
    }
    const std::string baseName = base.filename().string();
    // A base that is itself in the list is counted too, so a clash means at least two: with
    // /a/notes and /b/notes the label is the full path, with /a/notes and /b/work it is "notes".
    const auto sameName = std::count_if(folderURLs.begin(), folderURLs.end(),
                                        [&](const Path& url) { return url.filename().string() == baseName; });
    return sameName >= 2 ? base.string() : baseName;
}

std::optional<std::string> filteredFileSubtitleOfRelative(const std::optional<std::string>& relative,
                                                          const Path& base, const std::optional<std::string>& label)
{
    if (!relative) {
        return std::nullopt;
    }
    // "sub/deep/x.md" gives "sub/deep", or "notes/sub/deep" with the label "notes". A file
    // directly in the base gives an empty part, and the base's name or the label then stands
    // alone.
    const std::string folderPart = Path(*relative).parent_path().string();
    if (!label) {
        return folderPart.empty() ? base.filename().string() : folderPart;
    }
    return folderPart.empty() ? *label : *label + "/" + folderPart;
}

RecentRow recentRow(const std::string& displayName, bool isDirectory,
                    const std::optional<rendering::RecentFileAccess>& state,
                    const std::optional<std::string>& locationHint)
{
    using Case = rendering::RecentFileAccess::Case;
    const std::string kind = isDirectory ? "folder" : "file";
    const std::string prefix = displayName + ", recent " + kind;
    // A missing state is shown just like a ready one: undimmed, with the location hint when there
    // is one.
    if (!state || state->kind == Case::ready) {
        return {locationHint, false, locationHint ? prefix + ", " + *locationHint : prefix, "Open"};
    }
    if (state->kind == Case::needsPermission) {
        return {"Needs access", true, prefix + ", needs access", isDirectory ? "Choose Folder" : "Choose File"};
    }
    // Only a confirmed problem is worded as moved or deleted; otherwise the row says no more than
    // that the item can't be opened.
    return {state->confirmed ? "Moved or deleted" : "Can't open", true,
            prefix + ", " + (state->confirmed ? "moved or deleted" : "can't open"),
            isDirectory ? "Locate Folder" : "Locate"};
}

} // namespace tolm::workspace::SidebarTexts
