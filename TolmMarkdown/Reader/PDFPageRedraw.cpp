/*
 * Parses the PDF in memory, puts a filled rectangle under each page's content and writes the
 * document out as a new string. A failure, whether thrown by qpdf or found here, gives nothing, so
 * the caller never gets a partly painted file.
 */
#include "Reader/PDFPageRedraw.hpp"

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <array>
#include <charconv>
#include <exception>

namespace tolm::reader {
namespace {

// PDF numbers have no exponent form; four decimals are far below a device pixel.
void appendNumber(std::string& out, double value)
{
    // to_chars ignores the locale, so the decimal mark is a point, as PDF needs.
    std::array<char, 64> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed, 4);
    out.append(buffer.data(), result.ptr);
}

// The q and Q pair keeps the fill colour out of the page content that follows. On light pages the
// colour line reads "1.0000 0.9961 0.9882 rg".
std::string backgroundContent(const QPDFObjectHandle::Rectangle& box, bool darkPages)
{
    const std::array<double, 3> colour =
        darkPages ? std::array<double, 3>{32 / 255.0, 34 / 255.0, 37 / 255.0}
                  : std::array<double, 3>{1.0, 254 / 255.0, 252 / 255.0};
    std::string content = "q\n";
    for (const double component : colour) {
        appendNumber(content, component);
        content += ' ';
    }
    content += "rg\n";
    // The re operator takes a corner, a width and a height, so a box from 10 to 110 is written as
    // 10 and 100.
    for (const double value : {box.llx, box.lly, box.urx - box.llx, box.ury - box.lly}) {
        appendNumber(content, value);
        content += ' ';
    }
    content += "re\nf\nQ\n";
    return content;
}

} // namespace

std::optional<std::string> redrawPages(std::string_view pdf, bool darkPages)
{
    try {
        QPDF document;
        document.setSuppressWarnings(true);
        // A damaged file is refused, not repaired: WebKit writes whole files.
        document.setAttemptRecovery(false);
        // qpdf reads these bytes in place, so `pdf` must stay valid as long as `document` is used.
        document.processMemoryFile("article.pdf", pdf.data(), pdf.size());
        std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(document).getAllPages();
        if (pages.empty()) {
            return std::nullopt;
        }
        for (QPDFPageObjectHelper& page : pages) {
            QPDFObjectHandle box = page.getMediaBox();
            // One page without a proper media box gives up the whole document.
            if (!box.isRectangle()) {
                return std::nullopt;
            }
            // The final true puts the stream before the existing content; behind it, the fill
            // would cover the text.
            page.addPageContents(
                QPDFObjectHandle::newStream(&document, backgroundContent(box.getArrayAsRectangle(), darkPages)), true);
        }
        QPDFWriter writer(document);
        writer.setOutputMemory();
        writer.write();
        const std::shared_ptr<Buffer> written = writer.getBufferSharedPointer();
        return std::string(reinterpret_cast<const char*>(written->getBuffer()), written->getSize());
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

} // namespace tolm::reader
