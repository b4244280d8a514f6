/*
 * Tests redrawPages with PDFs built in memory by qpdf. printedPDF makes the input, redrawPages
 * turns it into new bytes, and pagesOf parses those bytes back into boxes and content streams for
 * comparison. Input that cannot be read as a PDF, or has no pages, must give nullopt.
 */
#include "Reader/PDFPageRedraw.hpp"

#include <qpdf/Pl_Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <gtest/gtest.h>

namespace tolm::reader {
namespace {

// A PDF whose pages have these media boxes and each a blue square.
std::string printedPDF(const std::vector<QPDFObjectHandle::Rectangle>& boxes)
{
    QPDF pdf;
    pdf.emptyPDF();
    QPDFPageDocumentHelper pages(pdf);
    for (const auto& box : boxes) {
        // The media box here only makes the page dictionary complete; the real one replaces it
        // just below.
        QPDFObjectHandle page = pdf.makeIndirectObject(QPDFObjectHandle::parse(
            "<< /Type /Page /Resources << >> /MediaBox [0 0 1 1] >>"));
        page.replaceKey("/MediaBox", QPDFObjectHandle::newFromRectangle(box));
        page.replaceKey("/Contents", QPDFObjectHandle::newStream(&pdf, "0 0 1 rg 10 10 20 20 re f\n"));
        // False appends the page at the end, so page order follows the order of the boxes.
        pages.addPage(QPDFPageObjectHelper(page), false);
    }
    QPDFWriter writer(pdf);
    writer.setOutputMemory();
    writer.write();
    auto buffer = writer.getBufferSharedPointer();
    // The length is passed explicitly because PDF data may hold zero bytes, which would end a C
    // string early.
    return std::string(reinterpret_cast<const char*>(buffer->getBuffer()), buffer->getSize());
}

struct Page {
    QPDFObjectHandle::Rectangle box;
    std::string contents;
};

// Parses from the caller's memory, so the bytes must outlive the QPDF object, as they do within
// this call.
std::vector<Page> pagesOf(const std::string& bytes)
{
    QPDF pdf;
    pdf.processMemoryFile("out.pdf", bytes.data(), bytes.size());
    std::vector<Page> pages;
    for (auto& page : QPDFPageDocumentHelper(pdf).getAllPages()) {
        Pl_Buffer buffer("contents");
        // Joins all content streams of the page, so a fill added as a separate stream still shows
        // up before the original content.
        page.pipeContents(&buffer);
        auto data = buffer.getBufferSharedPointer();
        pages.push_back({page.getMediaBox().getArrayAsRectangle(),
                         std::string(reinterpret_cast<const char*>(data->getBuffer()), data->getSize())});
    }
    return pages;
}

TEST(PDFPageRedrawTests, EveryPageIsFilledWholeWithTheReadingColourUnderItsContent)
{
    // The second box does not start at the origin, which shows that the fill uses width and
    // height, not the upper corner: 310 - 10 = 300 and 420 - 20 = 400.
    const std::vector<QPDFObjectHandle::Rectangle> boxes = {{0, 0, 595.2756, 841.8898}, {10, 20, 310, 420}};
    const std::string printed = printedPDF(boxes);
    struct Case {
        bool dark;
        std::string colour;
    };
    for (const Case& c : {Case{false, "1.0000 0.9961 0.9882 rg"}, Case{true, "0.1255 0.1333 0.1451 rg"}}) {
        const auto redrawn = redrawPages(printed, c.dark);
        // Stops the test here on nullopt, since the lines below dereference the result.
        ASSERT_TRUE(redrawn);
        ASSERT_TRUE(redrawn->starts_with("%PDF-"));
        const auto pages = pagesOf(*redrawn);
        ASSERT_EQ(pages.size(), 2u);
        EXPECT_DOUBLE_EQ(pages[1].box.llx, 10);
        EXPECT_DOUBLE_EQ(pages[1].box.ury, 420);
        // The fill must come first to lie under the content, and q and Q must enclose it so that
        // its colour does not carry over into the page's own drawing.
        EXPECT_TRUE(pages[0].contents.starts_with("q\n" + c.colour + "\n0.0000 0.0000 595.2756 841.8898 re\nf\nQ\n"))
            << pages[0].contents;
        EXPECT_TRUE(pages[1].contents.starts_with("q\n" + c.colour + "\n10.0000 20.0000 300.0000 400.0000 re\nf\nQ\n"))
            << pages[1].contents;
        EXPECT_NE(pages[1].contents.find("0 0 1 rg 10 10 20 20 re f"), std::string::npos);
    }
}

TEST(PDFPageRedrawTests, WhatIsNoPDFWithPagesIsRefused)
{
    EXPECT_EQ(redrawPages("", false), std::nullopt);
    EXPECT_EQ(redrawPages("not a pdf at all", false), std::nullopt);
    // A well-formed PDF with zero pages is refused as well.
    EXPECT_EQ(redrawPages(printedPDF({}), false), std::nullopt);
    const std::string cut = printedPDF({{0, 0, 100, 100}});
    EXPECT_EQ(redrawPages(cut.substr(0, cut.size() / 2), false), std::nullopt);
}

} // namespace
} // namespace tolm::reader
