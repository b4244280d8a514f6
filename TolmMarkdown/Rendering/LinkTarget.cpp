#include "Rendering/LinkTarget.hpp"

#include "Rendering/DiskFileProbe.hpp"
#include "Rendering/DocumentLoader.hpp"
#include "Rendering/HeadingIdentifiers.hpp"
#include "Rendering/PathComponents.hpp"
#include "Rendering/PercentEncoding.hpp"
#include "Rendering/TextTrimming.hpp"

#include <array>

namespace tolm::rendering {
namespace {

namespace fs = std::filesystem;

LinkTarget::Rejected rejected(std::string_view message)
{
    return LinkTarget::Rejected{std::string(message)};
}

bool isASCIILetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

char lowered(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// The lower-cased scheme of an absolute URL ("letter *(letter / digit / "+" /
// "-" / ".") ":"), or nothing for a relative reference.
std::optional<std::string> schemeOf(std::string_view text)
{
    if (text.empty() || !isASCIILetter(text[0])) {
        return std::nullopt;
    }
    for (std::size_t i = 1; i < text.size(); ++i) {
        const char c = text[i];
        if (c == ':') {
            std::string scheme(text.substr(0, i));
            for (char& s : scheme) {
                s = lowered(s);
            }
            return scheme;
        }
        if (!isASCIILetter(c) && !(c >= '0' && c <= '9') && c != '+' && c != '-' && c != '.') {
            return std::nullopt;
        }
    }
    return std::nullopt;
}

// The href of a web address: the text as written, so its own percent-escapes
// ("q=a%26b") keep their meaning, with only the bytes that may not stand in a
// URL (controls, spaces, quotes, non-ASCII and the like) percent-encoded.
// Nothing when it names no host.
std::optional<std::string> webAddress(std::string_view text, std::string_view scheme)
{
    const std::string_view rest = text.substr(scheme.size() + 1);
    if (!rest.starts_with("//")) {
        return std::nullopt;
    }
    const std::string_view authority = rest.substr(2, rest.find_first_of("/?", 2) - 2);
    const std::size_t at = authority.rfind('@');
    const std::string_view host = at == std::string_view::npos ? authority : authority.substr(at + 1);
    if (host.empty() || host.front() == ':') {
        return std::nullopt;
    }
    std::string url;
    url.reserve(text.size());
    static constexpr KeptBytes kKept = keptBytes([](unsigned char c) {
        return c > 0x20 && c < 0x7F && c != '"' && c != '<' && c != '>' && c != '\\' && c != '^' && c != '`' &&
               c != '{' && c != '|' && c != '}';
    });
    appendPercentEncoded(url, text, kKept);
    return url;
}

// The slug of a decoded fragment, nothing when it is empty.
std::optional<std::string> fragmentSlug(std::string_view fragment)
{
    std::string slug = headingSlug(percentDecodedOrSelf(fragment));
    if (slug.empty()) {
        return std::nullopt;
    }
    return slug;
}

} // namespace

LinkTarget LinkTarget::classify(std::string_view destination, const fs::path& documentURL, const fs::path& root)
{
    DiskFileProbe probe;
    PageTarget target = classifyForPage(destination, documentURL.parent_path().native(), root.native(), probe);
    if (auto* document = std::get_if<DocumentInFolder>(&target)) {
        return LinkTarget{Markdown{fs::path(std::move(document->path)), std::move(document->anchor)}};
    }
    if (auto* anchor = std::get_if<Anchor>(&target)) {
        return LinkTarget{std::move(*anchor)};
    }
    if (auto* external = std::get_if<External>(&target)) {
        return LinkTarget{std::move(*external)};
    }
    return LinkTarget{std::get<Rejected>(std::move(target))};
}

LinkTarget::PageTarget LinkTarget::classifyForPage(std::string_view destination, std::string_view documentFolder,
                                                   std::string_view root, FileProbe& probe)
{
    const std::string_view trimmed = trimmedWhitespace(destination);
    if (trimmed.empty() || trimmed.find('\0') != std::string_view::npos) {
        return rejected(kLinkEmptyMessage);
    }
    const std::size_t hash = trimmed.find('#');
    const std::string_view pathPart = trimmed.substr(0, hash);
    std::optional<std::string_view> fragment;
    if (hash != std::string_view::npos && hash + 1 < trimmed.size()) {
        fragment = trimmed.substr(hash + 1);
    }

    if (pathPart.empty()) {
        if (!fragment) {
            return rejected(kLinkEmptyMessage);
        }
        auto slug = fragmentSlug(*fragment);
        if (!slug) {
            return rejected(kLinkEmptyMessage);
        }
        return Anchor{std::move(*slug)};
    }

    const std::string decoded = percentDecodedOrSelf(pathPart);
    // A destination that decodes to NUL would name another path than it shows.
    if (decoded.find('\0') != std::string::npos) {
        return rejected(kLinkEmptyMessage);
    }
    // Blocked prefixes and schemes all end with ":": most paths hold none.
    if (decoded.find(':') != std::string::npos) {
        static constexpr std::array<std::string_view, 5> kBlockedPrefixes = {"javascript:", "data:", "file:",
                                                                            "vbscript:", "about:"};
        for (const std::string_view prefix : kBlockedPrefixes) {
            if (startsWithIgnoringASCIICase(decoded, prefix)) {
                return rejected(kLinkTypeBlockedMessage);
            }
        }
        if (const auto scheme = schemeOf(decoded)) {
            if (*scheme != "http" && *scheme != "https") {
                return rejected(kLinkTypeBlockedMessage);
            }
            // Formed from the text as written when it shows its scheme itself;
            // one that only decoding reveals is formed from the decoded text.
            const bool writtenWithScheme = schemeOf(pathPart) == scheme;
            auto url = webAddress(writtenWithScheme ? pathPart : std::string_view(decoded), *scheme);
            if (!url) {
                return rejected(kLinkTypeBlockedMessage);
            }
            return External{std::move(*url)};
        }
    }

    if (decoded.starts_with('/')) {
        return rejected(kAbsolutePathMessage);
    }
    std::string candidate = appendingPathComponents(documentFolder, decoded);
    auto relative = probe.relativePath(candidate, root);
    if (!relative) {
        return rejected(kOutsideFolderMessage);
    }
    if (!hasMarkdownExtensionText(candidate)) {
        return rejected(kNotMarkdownMessage);
    }
    std::optional<std::string> anchor;
    if (fragment) {
        anchor = fragmentSlug(*fragment);
    }
    return DocumentInFolder{std::move(candidate), std::move(*relative), std::move(anchor)};
}

} // namespace tolm::rendering
