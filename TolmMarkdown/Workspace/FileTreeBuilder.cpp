/*
 * Scans a folder depth first into a sorted tree of documents. build() resolves the root to a real
 * location, the boundary, and hands it to a Scanner, whose scan() lists one folder and passes each
 * entry to keptEntry(), which calls scan() again for subfolders. The file count, visited folders,
 * links and stop reason are shared by the whole walk, so a Scanner serves one scan only. An empty
 * list can mean nothing kept or a stopped walk, so stopped() must be asked before the result is
 * used.
 */
#include "Workspace/FileTreeBuilder.hpp"

#include "Platform/Logger.hpp"
#include "Rendering/DocumentLoader.hpp"
#include "Rendering/PathHelpers.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <optional>
#include <string_view>
#include <system_error>
#include <unordered_set>
#include <utility>
#include <vector>

namespace tolm::workspace::FileTreeBuilder {
namespace {

namespace fs = std::filesystem;

const platform::Logger& workspaceLog()
{
    static const platform::Logger logger("workspace");
    return logger;
}

// Adds a slash only where one is missing, so "/" and "a" give "/a", not "//a".
std::string joined(const std::string& folder, std::string_view name)
{
    std::string path = folder;
    if (!path.ends_with('/')) {
        path += '/';
    }
    path += name;
    return path;
}

// Folders first, then names as a file manager orders them: letter case
// ignored, digit runs by value ("chapter 2" before "chapter 10"). The root
// locale keeps the order the same whatever the user's locale, "C" included.
class TreeOrder {
public:
    TreeOrder()
    {
        UErrorCode status = U_ZERO_ERROR;
        collator_.reset(icu::Collator::createInstance(icu::Locale::getRoot(), status));
        // Without a collator the order falls back to comparing the names' bytes.
        if (U_FAILURE(status)) {
            collator_.reset();
            return;
        }
        // Secondary strength ignores case but still tells accents apart. "A.md" and "a.md" compare
        // equal, and the stable sort then leaves them in the order they were read.
        collator_->setStrength(icu::Collator::SECONDARY);
        collator_->setAttribute(UCOL_NUMERIC_COLLATION, UCOL_ON, status);
    }

    bool operator()(const FileNode& a, const FileNode& b) const
    {
        if (a.isDirectory != b.isDirectory) {
            return a.isDirectory;
        }
        if (!collator_) {
            return a.name < b.name;
        }
        UErrorCode status = U_ZERO_ERROR;
        return collator_->compareUTF8(a.name, b.name, status) == UCOL_LESS;
    }

private:
    std::unique_ptr<icu::Collator> collator_;
};

// closedir() also closes the descriptor the stream was made from, so nothing else may close it.
struct DirectoryCloser {
    void operator()(DIR* directory) const { ::closedir(directory); }
};
using Directory = std::unique_ptr<DIR, DirectoryCloser>;

// A folder to list: how to open it, the path the tree shows for it, and
// where it really is.
struct Folder {
    // Used only when `openPath` is relative; it must stay open until the child has been opened.
    int parent = AT_FDCWD;
    std::string openPath;  // relative to `parent`, or absolute
    bool followsLinks = false;
    std::string listedPath;
    std::string resolvedPath;
};

class Scanner {
public:
    // Options and probe are kept by reference and must outlive the scanner. The boundary counts as
    // visited from the start, so a link back to the root is not entered.
    Scanner(const FileTreeOptions& options, std::string boundary, const std::function<bool()>& isCancelled)
        : options_(options), boundary_(std::move(boundary)), isCancelled_(isCancelled), visited_{boundary_}
    {
    }

    int fileCount() const { return fileCount_; }
    // Moves the list out, so call it once, after the scan.
    std::vector<std::pair<std::string, std::string>> takeLinks() { return std::move(links_); }
    bool didHitLimit() const { return didHitLimit_; }
    // Why the scan stopped early, if it did; what it returned then is to be
    // thrown away.
    std::optional<Failure> stopped() const { return stopped_; }

    std::vector<FileNode> scan(const Folder& folder, int depth)
    {
        if (cancelled()) {
            return {};
        }
        // With a limit of 24, a folder at depth 24 is still listed; one at depth 25 comes back
        // empty and its parent drops it.
        if (depth > options_.maximumDepth) {
            return {};
        }
        // A real folder is opened without following a link, so one swapped
        // for a link after it was listed cannot lead the walk elsewhere.
        const int flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC | (folder.followsLinks ? 0 : O_NOFOLLOW);
        // Opening relative to the parent's descriptor reaches the folder that was listed, even if
        // an ancestor has been renamed since.
        const int descriptor = ::openat(folder.parent, folder.openPath.c_str(), flags);
        if (descriptor < 0) {
            return unreadable(depth);
        }
        // On success the stream owns the descriptor; on failure it is still ours to close.
        Directory directory(::fdopendir(descriptor));
        if (!directory) {
            ::close(descriptor);
            return unreadable(depth);
        }

        std::vector<FileNode> nodes;
        while (true) {
            // readdir() returns null both at the end and on an error, and only errno, cleared
            // beforehand, tells them apart.
            errno = 0;
            const dirent* entry = ::readdir(directory.get());
            if (entry == nullptr) {
                if (errno != 0) {
                    return unreadable(depth);
                }
                break;
            }
            if (cancelled()) {
                return {};
            }
            std::optional<FileNode> node = keptEntry(folder, ::dirfd(directory.get()), *entry, depth);
            // A stop deeper down surfaces here, and each level returns at once.
            if (stopped_) {
                return {};
            }
            if (node) {
                nodes.push_back(std::move(*node));
            }
        }
        // Passed by reference because the comparator owns its collator and cannot be copied.
        std::stable_sort(nodes.begin(), nodes.end(), std::cref(order_));
        return nodes;
    }

private:
    std::optional<FileNode> keptEntry(const Folder& folder, int descriptor, const dirent& entry, int depth)
    {
        const std::string_view name = entry.d_name;
        if (name == "." || name == ".." || (!options_.showHiddenFiles && name.starts_with('.')) ||
            (options_.ignoreGeneratedDirectories && ignoredDirectoryNames().contains(name))) {
            return std::nullopt;
        }
        unsigned char type = entry.d_type;
        // Some file systems do not report a type. The lookup must not follow links, or a link
        // would pass for its target and skip the boundary check below.
        if (type == DT_UNKNOWN) {
            struct stat info {};
            if (::fstatat(descriptor, entry.d_name, &info, AT_SYMLINK_NOFOLLOW) != 0) {
                return std::nullopt;
            }
            type = static_cast<unsigned char>(IFTODT(info.st_mode));
        }
        std::string resolved;
        const bool isLink = type == DT_LNK;
        if (isLink) {
            // Broken links and link loops have no target and are left out.
            std::error_code error;
            const std::string linkPath = joined(folder.resolvedPath, name);
            resolved = fs::canonical(linkPath, error).native();
            // Kept even when the link is left out, so a lookup later sees where it leads.
            if (!error) {
                links_.emplace_back(linkPath, resolved);
            } else if (const auto dangling = rendering::resolvedPath(linkPath)) {
                links_.emplace_back(linkPath, dangling->native());
            }
            struct stat info {};
            // The order matters: `resolved` is usable only without an error, and the target is
            // examined only once it is known to lie inside the boundary.
            if (error || !rendering::isInsideFolder(resolved, boundary_) || ::stat(resolved.c_str(), &info) != 0) {
                return std::nullopt;
            }
            // From here on a link is treated as the kind of thing it leads to.
            type = static_cast<unsigned char>(IFTODT(info.st_mode));
        } else {
            resolved = joined(folder.resolvedPath, name);
        }

        if (type == DT_DIR) {
            // Ends link cycles, and when a folder is reachable both directly and through a link,
            // the first one met is kept.
            if (!visited_.insert(resolved).second) {
                return std::nullopt;
            }
            // A link is opened by its resolved absolute path, a real folder by name under the open
            // parent. For a link /r/a to /r/b, the listed path is /r/a and the resolved one /r/b.
            Folder child{descriptor, isLink ? resolved : std::string(name), isLink, joined(folder.listedPath, name),
                         resolved};
            std::vector<FileNode> children = scan(child, depth + 1);
            if (children.empty()) {
                return std::nullopt;
            }
            return FileNode{std::string(name), std::move(child.listedPath), true, std::move(children)};
        }
        // Only regular files: a FIFO, socket or device is never a document.
        if (type != DT_REG || !options_.allowedExtensions.contains(rendering::lowercasedExtension(name))) {
            // The extension comes from the entry's own name, even for a link: a link "notes" to
            // "a.md" is judged as "notes".
            return std::nullopt;
        }
        // Checked after the filters, so only a file that would have been kept sets the flag: with
        // a limit of 5000, the 5001st.
        if (fileCount_ >= options_.maximumFiles) {
            didHitLimit_ = true;
            return std::nullopt;
        }
        ++fileCount_;
        return FileNode{std::string(name), joined(folder.listedPath, name), false, {}};
    }

    // The root must be listable; below it an unreadable folder is left out.
    std::vector<FileNode> unreadable(int depth)
    {
        if (depth == 0) {
            stopped_ = Failure::unreadable;
        } else {
            workspaceLog().error("Skipped unreadable directory");
        }
        return {};
    }

    bool cancelled()
    {
        // The first stop reason stays, and the probe is not asked again after it. An empty probe
        // means the scan cannot be cancelled.
        if (!stopped_ && isCancelled_ && isCancelled_()) {
            stopped_ = Failure::cancelled;
        }
        return stopped_.has_value();
    }

    const FileTreeOptions& options_;
    // Must be declared before visited_, which is initialized from it.
    const std::string boundary_;
    const std::function<bool()>& isCancelled_;
    const TreeOrder order_;
    int fileCount_ = 0;
    bool didHitLimit_ = false;
    std::optional<Failure> stopped_;
    std::unordered_set<std::string> visited_;  // resolved paths of folders entered
    std::vector<std::pair<std::string, std::string>> links_;
};

} // namespace

const std::set<std::string, std::less<>>& ignoredDirectoryNames()
{
    static const std::set<std::string, std::less<>> names{".git", "node_modules", ".build"};
    return names;
}

tl::expected<FileTreeResult, Failure> build(const fs::path& root, const FileTreeOptions& options,
                                            const std::function<bool()>& isCancelled)
{
    std::error_code error;
    // The system calls end a path at a NUL, so "/a\0b" would scan "/a"; such a root becomes empty
    // and is reported as not found.
    const fs::path given = root.native().find('\0') == std::string::npos ? fs::absolute(root, error) : fs::path();
    fs::path boundary;
    if (!error && !given.empty()) {
        boundary = fs::canonical(given, error);
    }
    struct stat info {};
    if (error || boundary.empty() || ::stat(boundary.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        return tl::unexpected(Failure::notFound);
    }

    // Taken from the given path, not the boundary, so a root reached through a link is shown under
    // the name it was given.
    const std::string listedPath = rendering::standardizedPath(given).native();
    Scanner scanner(options, boundary.native(), isCancelled);
    std::vector<FileNode> children = scanner.scan({AT_FDCWD, given.native(), true, listedPath, boundary.native()}, 0);
    if (const std::optional<Failure> failure = scanner.stopped()) {
        return tl::unexpected(*failure);
    }
    std::string name = fs::path(listedPath).filename().native();
    // The path "/" has no last component, so the whole path serves as the name.
    if (name.empty()) {
        name = listedPath;
    }
    return FileTreeResult{FileNode{std::move(name), listedPath, true, std::move(children)}, scanner.fileCount(),
                          scanner.didHitLimit(), boundary.native(), scanner.takeLinks()};
}

} // namespace tolm::workspace::FileTreeBuilder
