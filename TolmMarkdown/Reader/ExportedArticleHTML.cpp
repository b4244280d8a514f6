/*
 * Replaces each local image tag of a rendered body with an img that carries the file's bytes.
 * inlineImages hands every tag to inlineImage, which decodes the source and looks it up in a map
 * that lives for that one pass over the body. On a miss the path is resolved, its type checked and
 * its bytes read, in that order. A failure at any step comes back as an empty optional and ends as
 * the missing-image figure, so one bad image does not stop the export.
 */
#include "Reader/ExportedArticleHTML.hpp"

#include "Platform/Base64.hpp"
#include "Platform/FileReading.hpp"
#include "Platform/ImageTypes.hpp"
#include "Rendering/HTMLEscaping.hpp"
#include "Rendering/HTMLRenderer.hpp"
#include "Rendering/LocalImageTags.hpp"
#include "Rendering/PathHelpers.hpp"
#include "Rendering/PercentEncoding.hpp"

#include <utility>

namespace tolm::reader::ExportedArticleHTML {
namespace {

// The data URL of one decoded path, or nothing.
std::optional<std::string> dataURL(const std::string& path, const std::filesystem::path& baseFolder)
{
    const std::optional<std::filesystem::path> file = rendering::resolveRelativePath(path, baseFolder);
    if (!file) {
        return std::nullopt;
    }
    const std::optional<std::string_view> type = imageMIMEType(*file);
    if (!type) {
        return std::nullopt;
    }
    const std::optional<std::string> bytes = imageData(*file, baseFolder);
    if (!bytes) {
        return std::nullopt;
    }
    return "data:" + std::string(*type) + ";base64," + platform::encodeBase64(std::string_view(*bytes));
}

} // namespace

std::string inlineImages(std::string_view body, const std::filesystem::path& baseFolder)
{
    InlinedImages inlined;
    return rendering::rewriteLocalImageTags(body, [&](const rendering::LocalImageTag& tag) {
        return inlineImage(tag.escapedSource, tag.escapedAlternativeText, baseFolder, inlined);
    });
}

std::string inlineImage(std::string_view escapedPath, std::string_view escapedAlt,
                        const std::filesystem::path& baseFolder, InlinedImages& inlined)
{
    // The HTML layer is the outer one and comes off first: "a&amp;b%20c.png" becomes
    // "a&b%20c.png", then "a&b c.png". In the other order "%26amp;" would lose a level too many
    // and end as "&".
    const std::optional<std::string> decoded = rendering::percentDecoded(rendering::unescapedHTML(escapedPath));
    if (!decoded) {
        return rendering::missingImageFigure(escapedAlt);
    }
    auto known = inlined.find(*decoded);
    if (known == inlined.end()) {
        // A failed load is stored as well, so a missing file that is used again is not tried
        // again.
        known = inlined.emplace(*decoded, dataURL(*decoded, baseFolder)).first;
    }
    if (!known->second) {
        return rendering::missingImageFigure(escapedAlt);
    }
    std::string tag = "<img src=\"";
    rendering::appendEscapedHTML(tag, *known->second);
    tag += "\" alt=\"";
    // Escaping this again would turn "&amp;" into "&amp;amp;".
    tag += escapedAlt;
    tag += "\">";
    return tag;
}

std::optional<std::string_view> imageMIMEType(const std::filesystem::path& file)
{
    const platform::ImageType* type = platform::imageTypeOf(file);
    if (type == nullptr || type->extension == "svg") {
        return std::nullopt;
    }
    return type->mediaType;
}

std::optional<std::string> imageData(const std::filesystem::path& file, const std::filesystem::path& baseFolder)
{
    auto read = platform::readRegularFileInside(file, baseFolder, kMaximumImageBytes);
    // The reported file size is checked besides the byte count, so an oversized file is refused
    // even if fewer bytes came back. Exactly 33554432 bytes still passes.
    if (!read || read->bytes.empty() || read->bytes.size() > kMaximumImageBytes ||
        read->fileSize > static_cast<std::int64_t>(kMaximumImageBytes)) {
        return std::nullopt;
    }
    return std::move(read->bytes);
}

} // namespace tolm::reader::ExportedArticleHTML
