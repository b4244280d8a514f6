#include "Rendering/PathHelpers.hpp"

#include "Platform/UTF8Validation.hpp"
#include "Platform/UnicodeText.hpp"
#include "Rendering/PercentEncoding.hpp"
#include "Rendering/TextKeyedMap.hpp"

#include <sys/stat.h>

#include <cerrno>
#include <deque>
#include <string>
#include <unordered_map>
#include <vector>

namespace tolm::rendering {
namespace {

namespace fs = std::filesystem;
using Components = std::vector<std::string>;

// The kernel's own limit on links followed while resolving one path.
constexpr int kMaxLinkHops = 40;

Components splitComponents(std::string_view path)
{
    Components pieces;
    std::size_t start = 0;
    while (start <= path.size()) {
        const std::size_t slash = path.find('/', start);
        const std::size_t end = slash == std::string_view::npos ? path.size() : slash;
        if (end > start) {
            pieces.emplace_back(path.substr(start, end - start));
        }
        start = end + 1;
    }
    return pieces;
}

// Applies a "." (nothing) or ".." (drops the last piece; none at the root)
// segment; false for any other piece.
bool appliedDotSegment(Components& into, std::string_view piece)
{
    if (piece == "..") {
        if (!into.empty()) {
            into.pop_back();
        }
        return true;
    }
    return piece == ".";
}

void appendStandardized(Components& into, const Components& pieces)
{
    for (const std::string& piece : pieces) {
        if (!appliedDotSegment(into, piece)) {
            into.push_back(piece);
        }
    }
}

std::string joinAbsolute(const Components& components)
{
    if (components.empty()) {
        return "/";
    }
    std::string text;
    for (const std::string& component : components) {
        text += '/';
        text += component;
    }
    return text;
}

bool holdsNUL(std::string_view text)
{
    return text.find('\0') != std::string_view::npos;
}

// What one lstat/readlink of a path prefix found.
struct PrefixLookup {
    enum class Kind { plain, missing, link, refused };
    Kind kind = Kind::plain;
    std::string linkTarget;
};

PrefixLookup lookedUp(const std::string& current)
{
    struct stat info {};
    if (::lstat(current.c_str(), &info) != 0) {
        // A component that does not exist is kept as written.
        return {(errno == ENOENT || errno == ENOTDIR) ? PrefixLookup::Kind::missing : PrefixLookup::Kind::refused, {}};
    }
    if (!S_ISLNK(info.st_mode)) {
        return {};
    }
    std::error_code error;
    fs::path target = fs::read_symlink(current, error);
    if (error) {
        return {PrefixLookup::Kind::refused, {}};
    }
    return {PrefixLookup::Kind::link, std::move(target).native()};
}

using PrefixLookups = std::unordered_map<std::string, PrefixLookup>;

// A path resolved so far: its components and the links followed to get them.
struct Resolution {
    Components components;
    int linkHops = 0;
    // The path so far does not exist, so nothing below it does either.
    bool missing = false;
};

// Resolves `pieces` after `state`, left to right, following each symbolic
// link where it stands; false when a lookup is refused or links loop. With
// `lookups`, each prefix is looked up on disk once for all calls sharing it.
bool resolveFurther(Resolution& state, const Components& pieces, PrefixLookups* lookups)
{
    std::deque<std::string> pending(pieces.begin(), pieces.end());
    Components& resolved = state.components;
    std::string current = joinAbsolute(resolved);
    while (!pending.empty()) {
        std::string piece = std::move(pending.front());
        pending.pop_front();
        if (appliedDotSegment(resolved, piece)) {
            current = joinAbsolute(resolved);
            state.missing = false;
            continue;
        }
        if (!resolved.empty()) {
            current += '/';
        }
        current += piece;
        resolved.push_back(std::move(piece));
        if (state.missing) {
            continue;
        }
        PrefixLookup uncached;
        const PrefixLookup* lookup = &uncached;
        if (lookups) {
            auto found = lookups->find(current);
            if (found == lookups->end()) {
                found = lookups->emplace(current, lookedUp(current)).first;
            }
            lookup = &found->second;
        } else {
            uncached = lookedUp(current);
        }
        if (lookup->kind == PrefixLookup::Kind::refused) {
            return false;
        }
        if (lookup->kind == PrefixLookup::Kind::missing) {
            state.missing = true;
            continue;
        }
        if (lookup->kind == PrefixLookup::Kind::plain) {
            continue;
        }
        if (++state.linkHops > kMaxLinkHops) {
            return false;
        }
        resolved.pop_back();
        if (lookup->linkTarget.starts_with('/')) {
            resolved.clear();
        }
        const Components targetPieces = splitComponents(lookup->linkTarget);
        pending.insert(pending.begin(), targetPieces.begin(), targetPieces.end());
        current = joinAbsolute(resolved);
    }
    return true;
}

bool isResolvable(std::string_view text)
{
    return !text.empty() && text.front() == '/' && !holdsNUL(text);
}

// The components of an absolute path with every symbolic link resolved,
// including links whose targets do not exist (so a dangling link that points
// out of a folder is seen as pointing out). Components that do not exist are
// kept as written. Nothing when a lookup is refused or links loop.
std::optional<Components> resolvedComponents(const fs::path& path, PrefixLookups* lookups = nullptr)
{
    if (!isResolvable(path.native())) {
        return std::nullopt;
    }
    Resolution state;
    if (!resolveFurther(state, splitComponents(path.native()), lookups)) {
        return std::nullopt;
    }
    return std::move(state.components);
}

// Bytes that are not UTF-8 are never equal to anything but themselves: ICU
// would read them as U+FFFD and make different names look alike.
bool sameComponent(std::string_view a, std::string_view b)
{
    if (a == b) {
        return true;
    }
    if ((platform::isASCII(a) && platform::isASCII(b)) || !platform::isStrictUTF8(a) || !platform::isStrictUTF8(b)) {
        return false;
    }
    const auto composedA = platform::composedForm(a);
    const auto composedB = platform::composedForm(b);
    return composedA && composedB && *composedA == *composedB;
}

std::optional<Components> componentsBelow(const std::optional<Components>& urlComponents,
                                         const std::optional<Components>& folderComponents)
{
    if (!urlComponents || !folderComponents || urlComponents->size() < folderComponents->size()) {
        return std::nullopt;
    }
    for (std::size_t i = 0; i < folderComponents->size(); ++i) {
        if (!sameComponent((*urlComponents)[i], (*folderComponents)[i])) {
            return std::nullopt;
        }
    }
    return Components(urlComponents->begin() + static_cast<std::ptrdiff_t>(folderComponents->size()),
                      urlComponents->end());
}

std::optional<Components> pathBelow(const fs::path& url, const fs::path& folder)
{
    return componentsBelow(resolvedComponents(url), resolvedComponents(folder));
}

std::string joinedRelative(const Components& components)
{
    std::string relative;
    for (const std::string& component : components) {
        if (!relative.empty()) {
            relative += '/';
        }
        relative += component;
    }
    return relative;
}

constexpr KeptBytes kUnreservedInPath = keptBytes([](unsigned char c) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) {
        return true;
    }
    return std::string_view("@!$&'()*+,-./:=_~").find(static_cast<char>(c)) != std::string_view::npos;
});

} // namespace

fs::path standardizedPath(const fs::path& path)
{
    return standardizedPathText(path.native());
}

std::string standardizedPathText(std::string_view text)
{
    const bool absolute = text.starts_with('/');
    std::string result;
    result.reserve(text.size());
    appendStandardizedPieces(result, text, absolute);
    if (absolute && result.empty()) {
        result.push_back('/');
    }
    return result;
}

void appendStandardizedPieces(std::string& result, std::string_view text, bool absolute)
{
    // One pass over the text: each piece is appended, or undone by "..".
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find('/', start), text.size());
        const std::string_view piece = text.substr(start, end - start);
        if (piece == "..") {
            const std::size_t slash = result.rfind('/');
            result.resize(slash == std::string::npos ? 0 : slash);
        } else if (!piece.empty() && piece != ".") {
            if (absolute || !result.empty()) {
                result.push_back('/');
            }
            result.append(piece);
        }
        start = end + 1;
    }
}

bool samePathText(std::string_view a, std::string_view b)
{
    if (a == b) {
        return true;
    }
    // Split keeping empty pieces, so "/a" and "a" stay different.
    std::size_t startA = 0;
    std::size_t startB = 0;
    while (true) {
        const std::size_t endA = std::min(a.find('/', startA), a.size());
        const std::size_t endB = std::min(b.find('/', startB), b.size());
        if (!sameComponent(a.substr(startA, endA - startA), b.substr(startB, endB - startB))) {
            return false;
        }
        const bool lastA = endA == a.size();
        const bool lastB = endB == b.size();
        if (lastA || lastB) {
            return lastA && lastB;
        }
        startA = endA + 1;
        startB = endB + 1;
    }
}

std::optional<fs::path> resolvedPath(const fs::path& url)
{
    auto components = resolvedComponents(url);
    if (!components) {
        return std::nullopt;
    }
    return fs::path(joinAbsolute(*components));
}

bool isInsideFolder(const fs::path& url, const fs::path& folder)
{
    return pathBelow(url, folder).has_value();
}

std::optional<fs::path> resolveRelativePath(std::string_view relativePath, const fs::path& base)
{
    if (relativePath.empty() || holdsNUL(relativePath) || relativePath.front() == '/' ||
        relativePath.front() == '~' || relativePath.find(':') != std::string_view::npos) {
        return std::nullopt;
    }
    const auto baseComponents = resolvedComponents(base);
    if (!baseComponents) {
        return std::nullopt;
    }
    // Appended piece by piece: fs::path's operator/ would let an absolute
    // right-hand side replace the base.
    Components candidate = *baseComponents;
    appendStandardized(candidate, splitComponents(relativePath));
    fs::path candidatePath = joinAbsolute(candidate);
    if (!isInsideFolder(candidatePath, joinAbsolute(*baseComponents))) {
        return std::nullopt;
    }
    return candidatePath;
}

std::optional<std::string> relativePathInFolder(const fs::path& url, const fs::path& folder)
{
    const auto below = pathBelow(url, folder);
    if (!below) {
        return std::nullopt;
    }
    return joinedRelative(*below);
}

struct FolderContainment::Lookups {
    // A parent folder of the paths asked about: resolved, and its path below
    // the folder when it lies inside.
    struct Parent {
        std::optional<Resolution> resolution;
        std::string resolvedText;
        std::optional<std::string> relative;
    };

    PrefixLookups prefixes;
    std::optional<Components> folder;
    TextKeyedMap<Parent> parents;
    // The parent asked about last: its key in `parents` and its entry.
    std::string_view lastParentText;
    const Parent* lastParent = nullptr;
    // The path being looked up, kept to save an allocation per question.
    std::string pathText;

    std::optional<std::string> relativeOf(const std::optional<Components>& components) const
    {
        const auto below = componentsBelow(components, folder);
        return below ? std::optional<std::string>(joinedRelative(*below)) : std::nullopt;
    }

    const Parent& parentOf(std::string_view text)
    {
        // Paths asked one after another mostly share their folder.
        if (lastParent != nullptr && text == lastParentText) {
            return *lastParent;
        }
        auto found = parents.find(text);
        if (found == parents.end()) {
            Parent parent;
            Resolution state;
            if (resolveFurther(state, splitComponents(text), &prefixes)) {
                parent.resolvedText = joinAbsolute(state.components);
                parent.relative = relativeOf(state.components);
                parent.resolution = std::move(state);
            }
            found = parents.emplace(std::string(text), std::move(parent)).first;
        }
        lastParentText = found->first;
        lastParent = &found->second;
        return found->second;
    }

    // Resolving a path continues from its parent's resolution, which holds
    // all the state a resolution from the root has at that point (components,
    // links followed, whether it exists), so the answers are the same.
    std::optional<std::string> answer(std::string_view path)
    {
        if (!isResolvable(path)) {
            return std::nullopt;
        }
        const std::size_t slash = path.rfind('/');
        const std::string_view last = path.substr(slash + 1);
        if (slash == 0 || last.empty() || last == "." || last == "..") {
            return relativeOf(resolvedComponents(fs::path(path), &prefixes));
        }
        const Parent& parent = parentOf(path.substr(0, slash));
        if (!parent.resolution) {
            return std::nullopt;
        }
        if (parent.relative) {
            // Below a folder inside, a name that is no link stays inside.
            PrefixLookup::Kind kind = PrefixLookup::Kind::missing;
            if (!parent.resolution->missing) {
                std::string& current = pathText;
                current.assign(parent.resolvedText);
                if (current.size() > 1) {
                    current += '/';
                }
                current.append(last);
                kind = lookedUp(current).kind;
            }
            if (kind == PrefixLookup::Kind::refused) {
                return std::nullopt;
            }
            if (kind != PrefixLookup::Kind::link) {
                std::string relative;
                relative.reserve(parent.relative->size() + 1 + last.size());
                relative.append(*parent.relative);
                if (!relative.empty()) {
                    relative.push_back('/');
                }
                relative.append(last);
                return relative;
            }
        }
        Resolution state = *parent.resolution;
        if (!resolveFurther(state, Components{std::string(last)}, &prefixes)) {
            return std::nullopt;
        }
        return relativeOf(state.components);
    }
};

FolderContainment::FolderContainment(const fs::path& folder) : lookups_(std::make_unique<Lookups>())
{
    lookups_->folder = resolvedComponents(folder, &lookups_->prefixes);
}

FolderContainment::~FolderContainment() = default;

std::optional<std::string> FolderContainment::relativePathOfText(std::string_view path)
{
    return lookups_->answer(path);
}

std::optional<std::string> assetImageURL(std::string_view relativePath)
{
    if (relativePath.empty() || relativePath.front() == '/' || holdsNUL(relativePath)) {
        return std::nullopt;
    }
    const Components pieces = splitComponents(relativePath);
    if (pieces.empty()) {
        return std::nullopt;
    }
    std::string url(assetImageURLPrefix);
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        if (pieces[i] == "." || pieces[i] == "..") {
            return std::nullopt;
        }
        if (i > 0) {
            url += '/';
        }
        appendPercentEncoded(url, pieces[i], kUnreservedInPath);
    }
    return url;
}

std::string fileIdentity(const fs::path& url)
{
    const std::string& text = url.native();
    if (!holdsNUL(text)) {
        struct stat info {};
        if (::stat(text.c_str(), &info) == 0) {
            return std::to_string(info.st_dev) + ":" + std::to_string(info.st_ino);
        }
    }
    const Components components = splitComponents(text);
    return components.empty() ? std::string() : components.back();
}

} // namespace tolm::rendering
