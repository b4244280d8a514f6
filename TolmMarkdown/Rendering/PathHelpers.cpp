#include "Rendering/PathHelpers.hpp"

#include "Rendering/UTF8Validation.hpp"

#include <sys/stat.h>
#include <unicode/normalizer2.h>
#include <unicode/unistr.h>

#include <cerrno>
#include <deque>
#include <string>
#include <vector>

namespace tolm {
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

// The components of an absolute path with every symbolic link resolved,
// including links whose targets do not exist (so a dangling link that points
// out of a folder is seen as pointing out). Components that do not exist are
// kept as written. Nothing when a lookup is refused or links loop.
std::optional<Components> resolvedComponents(const fs::path& path)
{
    const std::string& text = path.native();
    if (text.empty() || text.front() != '/' || holdsNUL(text)) {
        return std::nullopt;
    }
    const Components initial = splitComponents(text);
    std::deque<std::string> pending(initial.begin(), initial.end());
    Components resolved;
    int linkHops = 0;
    while (!pending.empty()) {
        std::string piece = std::move(pending.front());
        pending.pop_front();
        if (appliedDotSegment(resolved, piece)) {
            continue;
        }
        resolved.push_back(std::move(piece));
        const std::string current = joinAbsolute(resolved);
        struct stat info {};
        if (::lstat(current.c_str(), &info) != 0) {
            if (errno == ENOENT || errno == ENOTDIR) {
                continue;
            }
            return std::nullopt;
        }
        if (!S_ISLNK(info.st_mode)) {
            continue;
        }
        if (++linkHops > kMaxLinkHops) {
            return std::nullopt;
        }
        std::error_code error;
        const fs::path target = fs::read_symlink(current, error);
        if (error) {
            return std::nullopt;
        }
        resolved.pop_back();
        if (target.native().starts_with('/')) {
            resolved.clear();
        }
        const Components targetPieces = splitComponents(target.native());
        pending.insert(pending.begin(), targetPieces.begin(), targetPieces.end());
    }
    return resolved;
}

bool isASCII(std::string_view text)
{
    for (const char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            return false;
        }
    }
    return true;
}

std::optional<icu::UnicodeString> composed(std::string_view text)
{
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
    if (U_FAILURE(status)) {
        return std::nullopt;
    }
    icu::UnicodeString result =
        nfc->normalize(icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size()))),
                       status);
    if (U_FAILURE(status)) {
        return std::nullopt;
    }
    return result;
}

// Bytes that are not UTF-8 are never equal to anything but themselves: ICU
// would read them as U+FFFD and make different names look alike.
bool sameComponent(std::string_view a, std::string_view b)
{
    if (a == b) {
        return true;
    }
    if ((isASCII(a) && isASCII(b)) || !isStrictUTF8(a) || !isStrictUTF8(b)) {
        return false;
    }
    const auto composedA = composed(a);
    const auto composedB = composed(b);
    return composedA && composedB && *composedA == *composedB;
}

std::optional<Components> pathBelow(const fs::path& url, const fs::path& folder)
{
    const auto urlComponents = resolvedComponents(url);
    const auto folderComponents = resolvedComponents(folder);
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

bool isUnreservedInPath(unsigned char c)
{
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) {
        return true;
    }
    return std::string_view("@!$&'()*+,-./:=_~").find(static_cast<char>(c)) != std::string_view::npos;
}

void appendPercentEncoded(std::string& out, std::string_view piece)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    for (const char ch : piece) {
        const auto c = static_cast<unsigned char>(ch);
        if (isUnreservedInPath(c)) {
            out.push_back(ch);
        } else {
            out.push_back('%');
            out.push_back(kHex[c >> 4]);
            out.push_back(kHex[c & 0x0F]);
        }
    }
}

} // namespace

fs::path standardizedPath(const fs::path& path)
{
    const std::string& text = path.native();
    Components components;
    appendStandardized(components, splitComponents(text));
    if (text.starts_with('/')) {
        return joinAbsolute(components);
    }
    std::string relative;
    for (const std::string& component : components) {
        if (!relative.empty()) {
            relative += '/';
        }
        relative += component;
    }
    return relative;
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
    std::string relative;
    for (const std::string& component : *below) {
        if (!relative.empty()) {
            relative += '/';
        }
        relative += component;
    }
    return relative;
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
        appendPercentEncoded(url, pieces[i]);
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

} // namespace tolm
