#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace tolm::rendering {

// The private URL prefix under which the reading page asks for local images.
inline constexpr std::string_view assetImageURLPrefix = "tolmmarkdown-asset://image/";

// Removes empty, "." and ".." segments and any trailing "/" without touching
// the file system. ".." above the root stays at the root.
std::filesystem::path standardizedPath(const std::filesystem::path& path);
// The same as text, for callers that would only take the text apart again.
std::string standardizedPathText(std::string_view path);
// Appends the pieces of `text` to `result`, a standardized path without its
// lone "/" for the root, as standardizing their join would: "." and empty
// pieces add nothing, ".." takes the last piece away.
void appendStandardizedPieces(std::string& result, std::string_view text, bool absolute);

// Path texts compare equal when canonically equivalent Unicode (per
// component; a component that is not UTF-8 compares by its bytes).
bool samePathText(std::string_view a, std::string_view b);

// `url` with every symbolic link resolved (dangling ones too, so a link that
// points out of a folder is seen pointing out) and "." and ".." taken away;
// nothing for a relative path, NUL, a refused lookup or links that loop.
std::optional<std::filesystem::path> resolvedPath(const std::filesystem::path& url);

// True when `url` is `folder` or lies under it, judged after resolving
// symbolic links. Paths holding NUL, relative paths and paths that cannot be
// resolved (a link cycle, a refused lookup) are outside.
bool isInsideFolder(const std::filesystem::path& url, const std::filesystem::path& folder);

// `relativePath` appended to the resolved `base` component by component and
// standardized, when it stays inside `base`; nothing for an empty path, NUL,
// a leading "/" or "~", or any ":".
std::optional<std::filesystem::path> resolveRelativePath(std::string_view relativePath,
                                                         const std::filesystem::path& base);

// The path of `url` below `folder` ("" for the folder itself), or nothing
// when it lies outside.
std::optional<std::string> relativePathInFolder(const std::filesystem::path& url,
                                                const std::filesystem::path& folder);

// relativePathInFolder for many paths and one folder, as one render asks it:
// the folder and each folder above the paths asked about are resolved once
// and kept, so changes to them on disk after the first question are not
// seen; a path's last name is looked up at each question.
class FolderContainment {
public:
    explicit FolderContainment(const std::filesystem::path& folder);
    ~FolderContainment();
    FolderContainment(const FolderContainment&) = delete;
    FolderContainment& operator=(const FolderContainment&) = delete;

    std::optional<std::string> relativePath(const std::filesystem::path& url)
    {
        return relativePathOfText(url.native());
    }
    // The same for a path's text.
    std::optional<std::string> relativePathOfText(std::string_view path);
    bool contains(const std::filesystem::path& url) { return relativePath(url).has_value(); }

private:
    struct Lookups;
    std::unique_ptr<Lookups> lookups_;
};

// assetImageURLPrefix + the percent-encoded pieces of a folder-relative path,
// or nothing for an empty or absolute path, a "." or ".." piece, or NUL.
std::optional<std::string> assetImageURL(std::string_view relativePath);

// Device and inode of the file (links followed), else its last component.
// Only ever compared for equality.
std::string fileIdentity(const std::filesystem::path& url);

} // namespace tolm::rendering
