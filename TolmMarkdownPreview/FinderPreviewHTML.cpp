#include "TolmMarkdownPreview/FinderPreviewHTML.hpp"

#include "Platform/FileReading.hpp"
#include "Platform/ImageTypes.hpp"
#include "Rendering/DocumentLoader.hpp"
#include "Rendering/HTMLEscaping.hpp"
#include "Rendering/HTMLRenderer.hpp"
#include "Rendering/PathHelpers.hpp"
#include "Rendering/PercentEncoding.hpp"
#include "Rendering/TextTrimming.hpp"

#include <glib.h>

#include <array>
#include <exception>
#include <memory>
#include <system_error>
#include <utility>

namespace tolm::preview::FinderPreviewHTML {
namespace {

constexpr std::string_view kImageTagPattern = R"re(<img src="tolmmarkdown-asset://image/([^"]+)" alt="([^"]*)">)re";

std::string_view loadFailureMessage(const rendering::DocumentLoadError& error)
{
    switch (error.kind) {
    case rendering::DocumentLoadError::Case::tooLarge: return "This document is too large to preview.";
    case rendering::DocumentLoadError::Case::unsupportedEncoding: return "This document is not valid UTF-8.";
    default: return "This document could not be read.";
    }
}

// The five escapes of escapeHTML turned back into their characters in one
// left-to-right pass; what a replacement produced is not looked at again.
std::string unescapedHTML(std::string_view text)
{
    static constexpr std::array<std::pair<std::string_view, char>, 5> kEntities = {{
        {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&#39;", '\''},
    }};
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        bool replaced = false;
        if (text[i] == '&') {
            for (const auto& [entity, character] : kEntities) {
                if (text.substr(i).starts_with(entity)) {
                    out.push_back(character);
                    i += entity.size();
                    replaced = true;
                    break;
                }
            }
        }
        if (!replaced) {
            out.push_back(text[i++]);
        }
    }
    return out;
}

struct ImageTag {
    std::size_t start = 0;
    std::size_t end = 0;
    std::string_view source;  // group 1: escaped, percent-encoded path
    std::string_view alternativeText;  // group 2: escaped
    std::string replacement;
};

struct RegexDeleter {
    void operator()(GRegex* regex) const { g_regex_unref(regex); }
};
struct MatchInfoDeleter {
    void operator()(GMatchInfo* info) const { g_match_info_free(info); }
};

std::optional<std::vector<ImageTag>> findImageTags(std::string_view body)
{
    // Raw: byte offsets, and no UTF-8 check of the body (its NULs are fine).
    GError* error = nullptr;
    const std::unique_ptr<GRegex, RegexDeleter> regex(
        g_regex_new(std::string(kImageTagPattern).c_str(), G_REGEX_RAW, GRegexMatchFlags(0), &error));
    if (!regex) {
        g_clear_error(&error);
        return std::nullopt;
    }
    std::vector<ImageTag> tags;
    GMatchInfo* rawInfo = nullptr;
    g_regex_match_full(regex.get(), body.data(), static_cast<gssize>(body.size()), 0, GRegexMatchFlags(0), &rawInfo,
                       nullptr);
    const std::unique_ptr<GMatchInfo, MatchInfoDeleter> info(rawInfo);
    while (info && g_match_info_matches(info.get())) {
        gint start = -1, end = -1, sourceStart = -1, sourceEnd = -1, altStart = -1, altEnd = -1;
        // A range that cannot be had leaves the tag as it is (no entry).
        if (g_match_info_fetch_pos(info.get(), 0, &start, &end) && start >= 0 &&
            g_match_info_fetch_pos(info.get(), 1, &sourceStart, &sourceEnd) && sourceStart >= 0) {
            ImageTag tag;
            tag.start = static_cast<std::size_t>(start);
            tag.end = static_cast<std::size_t>(end);
            tag.source = body.substr(static_cast<std::size_t>(sourceStart),
                                     static_cast<std::size_t>(sourceEnd - sourceStart));
            if (g_match_info_fetch_pos(info.get(), 2, &altStart, &altEnd) && altStart >= 0) {
                tag.alternativeText =
                    body.substr(static_cast<std::size_t>(altStart), static_cast<std::size_t>(altEnd - altStart));
            }
            tags.push_back(tag);
        }
        if (!g_match_info_next(info.get(), nullptr)) {
            break;
        }
    }
    return tags;
}

} // namespace

Result make(const std::filesystem::path& fileURL, std::string_view stylesheet)
{
    std::variant<std::string, rendering::DocumentLoadError> loaded;
    try {
        loaded = rendering::loadMarkdownDocument(fileURL);
    } catch (const std::exception& failure) {
        loaded = rendering::DocumentLoadError::unreadable(failure.what());
    }
    if (const auto* error = std::get_if<rendering::DocumentLoadError>(&loaded)) {
        const std::string body = "<p>" + rendering::escapeHTML(loadFailureMessage(*error)) + "</p>";
        return {"", page("", body, stylesheet), {}};
    }
    const std::filesystem::path folder = fileURL.parent_path();
    const rendering::RenderedMarkdown rendered =
        rendering::renderMarkdown(std::get<std::string>(loaded), fileURL, folder, rendering::MarkdownRenderMode::finderPreview);
    EmbeddedImages embedded = embedImages(rendered.bodyHTML, folder);
    std::string title(rendering::trimmedWhitespace(rendered.title));
    std::string html = page(title, embedded.body, stylesheet);
    return {std::move(title), std::move(html), std::move(embedded.attachments)};
}

EmbeddedImages embedImages(std::string_view body, const std::filesystem::path& folder)
{
    std::optional<std::vector<ImageTag>> tags = findImageTags(body);
    if (!tags || tags->empty()) {
        return {std::string(body), {}};
    }
    KeyMap keys;
    std::vector<Attachment> attachments;
    // From the last tag to the first: the keys count from the end of the
    // document, and when the count limit bites it is the earlier images that
    // go without.
    for (auto tag = tags->rbegin(); tag != tags->rend(); ++tag) {
        const std::string unescaped = unescapedHTML(tag->source);
        const std::string path = rendering::percentDecodedOrSelf(unescaped);
        if (const std::optional<std::string> key = attachmentKey(path, folder, keys, attachments)) {
            tag->replacement = "<img src=\"cid:" + *key + "\" alt=\"";
            tag->replacement += tag->alternativeText;
            tag->replacement += "\">";
        } else {
            tag->replacement = rendering::missingImageFigure(tag->alternativeText);
        }
    }
    // Put together front to back: each tag's text is replaced exactly once.
    std::string rewritten;
    rewritten.reserve(body.size());
    std::size_t copied = 0;
    for (const ImageTag& tag : *tags) {
        rewritten.append(body.substr(copied, tag.start - copied));
        rewritten += tag.replacement;
        copied = tag.end;
    }
    rewritten.append(body.substr(copied));
    return {std::move(rewritten), std::move(attachments)};
}

std::optional<std::string> attachmentKey(const std::string& path, const std::filesystem::path& folder, KeyMap& keys,
                                         std::vector<Attachment>& attachments)
{
    if (const auto known = keys.find(path); known != keys.end()) {
        return known->second;
    }
    if (attachments.size() >= kMaximumAttachments) {
        return std::nullopt;
    }
    const std::optional<std::filesystem::path> file = rendering::resolveRelativePath(path, folder);
    if (!file) {
        return std::nullopt;
    }
    std::optional<std::string> type = imageType(*file);
    if (!type) {
        return std::nullopt;
    }
    // Looked at before opening, so that a FIFO or device is never opened.
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(*file, error);
    if (error || !std::filesystem::is_regular_file(status)) {
        return std::nullopt;
    }
    const std::uintmax_t size = std::filesystem::file_size(*file, error);
    if (error || size < 1 || size > kMaximumImageBytes) {
        return std::nullopt;
    }
    auto read = platform::readRegularFile(*file, kMaximumImageBytes);
    auto* contents = std::get_if<platform::BoundedRead>(&read);
    if (!contents || contents->bytes.size() != size) {
        return std::nullopt;
    }
    std::string key = "image" + std::to_string(attachments.size() + 1);
    keys.emplace(path, key);
    attachments.push_back({key, std::move(contents->bytes), std::move(*type)});
    return key;
}

std::optional<std::string> imageType(const std::filesystem::path& fileURL)
{
    const platform::ImageType* type = platform::imageTypeOf(fileURL);
    return type ? std::optional<std::string>(type->mediaType) : std::nullopt;
}

std::string page(std::string_view title, std::string_view body, std::string_view stylesheet)
{
    static constexpr std::string_view kHead =
        "<!DOCTYPE html>\n"
        "<html style=\"--reading-size: 17px; --reading-width: 760px; --line-height: 1.6;\">\n"
        "<head>\n"
        "<meta charset=\"utf-8\">\n"
        "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
        "<title>";
    static constexpr std::string_view kPolicyAndStyle =
        "</title>\n"
        "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; img-src cid: data:; "
        "style-src 'unsafe-inline'; script-src 'none'; font-src 'none'; connect-src 'none'; object-src 'none'; "
        "base-uri 'none'; form-action 'none';\">\n"
        "<style>\n";
    static constexpr std::string_view kOwnRules =
        "\n"
        "@media (prefers-color-scheme: dark) {\n"
        "  html {\n"
        "    color-scheme: dark;\n"
        "    --reading: #202225;\n"
        "    --text: #f1f1ef;\n"
        "    --secondary: #a4a7aa;\n"
        "    --border: #35383b;\n"
        "    --accent: #7fb2ac;\n"
        "    --code-bg: #2a2d31;\n"
        "    --table-head: #2a2d31;\n"
        "    --quote: #a4a7aa;\n"
        "  }\n"
        "}\n"
        ".doc-link { border-bottom: 1px dashed var(--secondary); }\n"
        ".mermaid {\n"
        "  white-space: pre-wrap;\n"
        "  font-family: ui-monospace, \"SF Mono\", Menlo, monospace;\n"
        "  font-size: 0.92em;\n"
        "  background: var(--code-bg);\n"
        "  border: 1px solid var(--border);\n"
        "  border-radius: 10px;\n"
        "  padding: 14px 16px;\n"
        "}\n"
        "</style>\n"
        "</head>\n"
        "<body>\n"
        "<article id=\"content\">\n";
    static constexpr std::string_view kTail =
        "\n"
        "</article>\n"
        "</body>\n"
        "</html>";
    std::string html;
    html.reserve(kHead.size() + kPolicyAndStyle.size() + kOwnRules.size() + kTail.size() + title.size() +
                 stylesheet.size() + body.size());
    html += kHead;
    rendering::appendEscapedHTML(html, title);
    html += kPolicyAndStyle;
    html += stylesheet;
    html += kOwnRules;
    html += body;
    html += kTail;
    return html;
}

} // namespace tolm::preview::FinderPreviewHTML
