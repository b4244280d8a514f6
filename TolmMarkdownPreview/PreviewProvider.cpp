/*
 * Answers a preview request in two stages. The first wraps the path and the stylesheet in a reply
 * of fixed size and hands it over at once; the second runs when the reply's data is asked for,
 * builds the page and fills in the reply's other fields. The stylesheet text is shared by all
 * requests in the process.
 */
#include "TolmMarkdownPreview/PreviewProvider.hpp"

#include "Platform/FileReading.hpp"
#include "Platform/BundleResources.hpp"
#include "Platform/UTF8Validation.hpp"
#include "TolmMarkdownPreview/FinderPreviewHTML.hpp"

#include <utility>

namespace tolm::preview {
namespace {

// A bound on what is read as a stylesheet, far above any real one.
constexpr std::size_t kMaximumStylesheetBytes = 16 * 1024 * 1024;

std::string webStylesheet()
{
    const std::filesystem::path directory = platform::bundleResourceDirectory();
    if (directory.empty()) {
        return {};
    }
    auto read = platform::readRegularFile(directory / "Web" / "reader.css", kMaximumStylesheetBytes);
    // An oversized file is refused whole, so a cut-off stylesheet is never used; exactly 16777216
    // bytes still passes.
    if (!read || read->fileSize > static_cast<std::int64_t>(kMaximumStylesheetBytes) ||
        !platform::isStrictUTF8(read->bytes)) {
        return {};
    }
    return std::move(read->bytes);
}

bool isMIMETokenCharacter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           std::string_view("!#$&^_.+-").find(c) != std::string_view::npos;
}

// A type the platform can name: "type/subtype" of MIME token characters;
// anything else travels as generic data.
std::string replyContentType(const std::string& typeIdentifier)
{
    // Only the first slash is exempt from the character check: "image/svg+xml" passes, while
    // "image/", "/png" and "a/b/c" become generic data.
    const std::size_t slash = typeIdentifier.find('/');
    bool wellFormed = slash != std::string::npos && slash > 0 && slash + 1 < typeIdentifier.size();
    for (std::size_t i = 0; wellFormed && i < typeIdentifier.size(); ++i) {
        wellFormed = i == slash || isMIMETokenCharacter(typeIdentifier[i]);
    }
    return wellFormed ? typeIdentifier : "application/octet-stream";
}

} // namespace

void PreviewProvider::providePreview(const std::filesystem::path& fileURL, const Completion& completion) const
{
    const std::string& css = stylesheet();
    // The lambda copies the path and the stylesheet, because it runs after this call has returned.
    auto reply = std::make_unique<PreviewReply>(
        "text/html", kContentWidth, kContentHeight,
        [fileURL, css](PreviewReply& filling) { return previewData(filling, fileURL, css); });
    completion(std::move(reply));
}

PreviewReply::Data PreviewProvider::previewData(PreviewReply& reply, const std::filesystem::path& fileURL,
                                                const std::string& stylesheet)
{
    FinderPreviewHTML::Result result = FinderPreviewHTML::make(fileURL, stylesheet);
    reply.stringEncoding = "UTF-8";
    reply.title = std::move(result.title);
    reply.attachments.clear();
    for (FinderPreviewHTML::Attachment& attachment : result.attachments) {
        std::string contentType = replyContentType(attachment.typeIdentifier);
        reply.attachments.push_back({std::move(attachment.key), std::move(attachment.data), std::move(contentType)});
    }
    // Checked last, so title and attachments stay filled in even when the page is rejected.
    if (!platform::isStrictUTF8(result.page)) {
        return PreviewDataError::fileReadInapplicableStringEncoding;
    }
    // The page is a member of a local, so without the move it would be copied.
    return std::move(result.page);
}

const std::string& PreviewProvider::stylesheet()
{
    // Computed once per process, also when the first requests race.
    static const std::string text = [] {
        // An empty result is kept too, so a stylesheet added later is not seen until the process
        // restarts.
        const std::string& root = platform::readerStylesheet();
        return root.empty() ? webStylesheet() : root;
    }();
    return text;
}

} // namespace tolm::preview
