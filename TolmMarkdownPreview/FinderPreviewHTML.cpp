/*
 * Produces a preview page in four steps: load the Markdown, render it, swap local images for
 * attachments, and wrap the result in a fixed HTML frame. embedImages hands each local image tag
 * to attachmentKey, and both work on one key map and one attachment list per document, so an image
 * used twice is delivered once. The frame's content policy admits images from cid: and data: URLs
 * only, which is why local files have to travel as attachments. A document that fails to load goes
 * through the same frame with a short message as its body.
 */
#include "TolmMarkdownPreview/FinderPreviewHTML.hpp"

#include "Platform/FileReading.hpp"
#include "Platform/ImageTypes.hpp"
#include "Rendering/DocumentLoader.hpp"
#include "Rendering/HTMLEscaping.hpp"
#include "Rendering/HTMLRenderer.hpp"
#include "Rendering/LocalImageTags.hpp"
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

std::string_view loadFailureMessage(const rendering::DocumentLoadError& error)
{
    switch (error.kind) {
    case rendering::DocumentLoadError::Case::tooLarge: return "This document is too large to preview.";
    case rendering::DocumentLoadError::Case::unsupportedEncoding: return "This document is not valid UTF-8.";
    default: return "This document could not be read.";
    }
}

} // namespace

Result make(const std::filesystem::path& fileURL, std::string_view stylesheet)
{
    tl::expected<std::string, rendering::DocumentLoadError> loaded;
    try {
        loaded = rendering::loadMarkdownDocument(fileURL);
    } catch (const std::exception& failure) {
        // Turns an exception into the same error value the loader returns, so the single branch
        // below answers both kinds of failure.
        loaded = tl::unexpected(rendering::DocumentLoadError::unreadable(failure.what()));
    }
    if (!loaded) {
        const std::string body = "<p>" + rendering::escapeHTML(loadFailureMessage(loaded.error())) + "</p>";
        return {"", page("", body, stylesheet), {}};
    }
    const std::filesystem::path folder = fileURL.parent_path();
    const rendering::RenderedMarkdown rendered =
        rendering::renderMarkdown(*loaded, fileURL, folder, rendering::MarkdownRenderMode::finderPreview);
    EmbeddedImages embedded = embedImages(rendered.bodyHTML, folder);
    std::string title(rendering::trimmedWhitespace(rendered.title));
    std::string html = page(title, embedded.body, stylesheet);
    // The title is moved only here, because page() above still reads it through a view.
    return {std::move(title), std::move(html), std::move(embedded.attachments)};
}

EmbeddedImages embedImages(std::string_view body, const std::filesystem::path& folder)
{
    KeyMap keys;
    std::vector<Attachment> attachments;
    // Tags arrive from the last one to the first: the keys count from the end
    // of the document, and when the count limit bites it is the earlier
    // images that go without.
    std::string rewritten = rendering::rewriteLocalImageTags(body, [&](const rendering::LocalImageTag& tag) {
        // The source is a percent-encoded path inside an HTML attribute, so the entities come off
        // first: "a%20b&amp;c.png" becomes "a%20b&c.png" and then "a b&c.png".
        const std::string path = rendering::percentDecodedOrSelf(rendering::unescapedHTML(tag.escapedSource));
        if (const std::optional<std::string> key = attachmentKey(path, folder, keys, attachments)) {
            // The alternative text is still in its escaped form, so escaping it again here would
            // show the entities to the reader.
            return "<img src=\"cid:" + *key + "\" alt=\"" + std::string(tag.escapedAlternativeText) + "\">";
        }
        return rendering::missingImageFigure(tag.escapedAlternativeText);
    });
    return {std::move(rewritten), std::move(attachments)};
}

std::optional<std::string> attachmentKey(const std::string& path, const std::filesystem::path& folder, KeyMap& keys,
                                         std::vector<Attachment>& attachments)
{
    // Looked up before the count limit, so an image that is already attached still resolves once
    // the list is full. The map goes by the path's spelling, and failures are not stored: a path
    // that could not be attached is checked again at its next tag.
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
    // An empty file is turned down, while one of exactly 5,000,000 bytes still passes.
    if (error || size < 1 || size > kMaximumImageBytes) {
        return std::nullopt;
    }
    auto read = platform::readRegularFile(*file, kMaximumImageBytes);
    // The file may change between the size check and the read; if the lengths differ, it is
    // dropped rather than delivered in part.
    if (!read || read->bytes.size() != size) {
        return std::nullopt;
    }
    // Nothing is recorded until every check has passed, so a rejected image uses up no number. The
    // number is the list's size before the push plus one: with two attachments present, the next
    // key is "image3".
    std::string key = "image" + std::to_string(attachments.size() + 1);
    keys.emplace(path, key);
    attachments.push_back({key, std::move(read->bytes), std::move(*type)});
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
    // Inline styles have to be allowed because the stylesheet is placed in a style element of the
    // page itself; scripts, fonts and connections stay off.
    static constexpr std::string_view kPolicyAndStyle =
        "</title>\n"
        "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; img-src cid: data:; "
        "style-src 'unsafe-inline'; script-src 'none'; font-src 'none'; connect-src 'none'; object-src 'none'; "
        "base-uri 'none'; form-action 'none';\">\n"
        "<style>\n";
    // Placed after the caller's stylesheet, so that at equal specificity these rules win and the
    // dark colours replace the variables set there.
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
    // Escaping can lengthen the title, so this is a close estimate that spares repeated growth,
    // not an upper bound.
    html.reserve(kHead.size() + kPolicyAndStyle.size() + kOwnRules.size() + kTail.size() + title.size() +
                 stylesheet.size() + body.size());
    html += kHead;
    // Only the title is escaped here. The body and the stylesheet go in as they are, so callers
    // must pass finished HTML and CSS.
    rendering::appendEscapedHTML(html, title);
    html += kPolicyAndStyle;
    html += stylesheet;
    html += kOwnRules;
    html += body;
    html += kTail;
    return html;
}

} // namespace tolm::preview::FinderPreviewHTML
