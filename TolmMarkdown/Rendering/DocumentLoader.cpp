/*
 * Decides by name whether a path is Markdown and loads such a file as UTF-8 text. Loading goes
 * from the cheapest check to the dearest: extension, read, size, byte-order mark, encoding; the
 * first failure ends it with its own error. The extension test works on text alone, so links can
 * be tested without touching the disk, and only `isMarkdownFile` adds a look at the file system.
 */
#include "Rendering/DocumentLoader.hpp"

#include "Platform/FileReading.hpp"
#include "Platform/UnicodeText.hpp"
#include "Rendering/PathHelpers.hpp"
#include "Platform/UTF8Validation.hpp"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <vector>

namespace tolm::rendering {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
// No extension in the set is longer than this many bytes, even written with
// letters that lower-case to ASCII (the Kelvin sign takes three bytes).
constexpr std::size_t kLongestCandidateExtension = 32;

} // namespace

const std::set<std::string, std::less<>>& markdownExtensions()
{
    static const std::set<std::string, std::less<>> extensions{"md", "markdown", "mdown"};
    return extensions;
}

std::string lowercasedExtension(std::string_view fileName)
{
    const std::size_t dot = fileName.rfind('.');
    if (dot == std::string_view::npos) {
        return {};
    }
    return platform::lowercasedInRootLocale(fileName.substr(dot + 1));
}

bool hasMarkdownExtension(const std::filesystem::path& url)
{
    return hasMarkdownExtensionText(url.native());
}

bool hasMarkdownExtensionText(std::string_view path)
{
    // Standardizing changes the last name only when it is "." or "..".
    std::string_view text = path;
    while (text.size() > 1 && text.back() == '/') {
        text.remove_suffix(1);
    }
    // Without a "/", `rfind` gives npos and adding 1 wraps to 0, so the whole text is the name;
    // "docs/README.MD/" gives "README.MD".
    std::string_view name = text.substr(text.rfind('/') + 1);
    std::string standardized;
    if (name == "." || name == "..") {
        standardized = standardizedPathText(path);
        name = std::string_view(standardized).substr(standardized.rfind('/') + 1);
    }
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || name.size() - dot - 1 > kLongestCandidateExtension) {
        return false;
    }
    // An ASCII extension is lower-cased in place: a render asks this for every link.
    const std::string_view extension = name.substr(dot + 1);
    // Left uninitialized: the length check above keeps the extension within the array, and only
    // the bytes written by the loop are compared.
    std::array<char, kLongestCandidateExtension> lowered;
    for (std::size_t i = 0; i < extension.size(); ++i) {
        const char c = extension[i];
        if (static_cast<unsigned char>(c) >= 0x80) {
            // One byte outside ASCII sends the whole name to the root-locale path, as bytewise
            // lowering cannot handle such letters.
            return markdownExtensions().contains(lowercasedExtension(name));
        }
        lowered[i] = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    }
    // The set's few names, compared by length first, answer faster than its tree.
    static const std::vector<std::string_view> kNames(markdownExtensions().begin(), markdownExtensions().end());
    return std::ranges::find(kNames, std::string_view(lowered.data(), extension.size())) != kNames.end();
}

bool isMarkdownFile(const std::filesystem::path& url)
{
    struct stat info {};
    // `c_str()` would end at an embedded NUL and ask about a shorter path, so such a path skips
    // the folder test. `stat` follows symbolic links, so a link to a folder counts as a folder;
    // when it fails, the name alone decides.
    if (url.native().find('\0') == std::string::npos && ::stat(url.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
        return false;
    }
    return hasMarkdownExtension(url);
}

tl::expected<std::string, DocumentLoadError> loadMarkdownDocument(const std::filesystem::path& url)
{
    if (!hasMarkdownExtension(url)) {
        return tl::unexpected(DocumentLoadError::unsupportedType());
    }
    auto read = platform::readRegularFile(url, static_cast<std::size_t>(kMaximumDocumentBytes));
    if (!read) {
        return tl::unexpected(loadErrorFromReadError(read.error()));
    }
    // Exactly 2,000,000 bytes pass and 2,000,001 do not; the check precedes the removal of the
    // mark, whose three bytes therefore count.
    if (read->fileSize > kMaximumDocumentBytes) {
        return tl::unexpected(DocumentLoadError::tooLarge(read->fileSize));
    }
    std::string text = std::move(read->bytes);
    if (text.starts_with(kByteOrderMark)) {
        text.erase(0, kByteOrderMark.size());
    }
    if (!platform::isStrictUTF8(text)) {
        return tl::unexpected(DocumentLoadError::unsupportedEncoding());
    }
    return text;
}

DocumentLoadError loadErrorFromReadError(const std::error_code& error)
{
    // `not_a_directory` means that a parent in the path is a file, as in "a.md/b.md", so nothing
    // can exist at that path either.
    if (error == std::errc::no_such_file_or_directory || error == std::errc::not_a_directory) {
        return DocumentLoadError::notFound();
    }
    if (error == std::errc::permission_denied || error == std::errc::operation_not_permitted) {
        return DocumentLoadError::permissionDenied();
    }
    return DocumentLoadError::unreadable(error.message());
}

} // namespace tolm::rendering
