/*
 * Lets printing and PDF export through only while the view is attached and its page is ready;
 * otherwise an export is still answered, with an unavailable failure through its callback, whereas
 * a print request is dropped without a word.
 */
#include "Reader/Gtk/PageExporter.hpp"

#include "Reader/Gtk/ArticlePDFExporter.hpp"
#include "Reader/Gtk/PagePrinter.hpp"
#include "Reader/Gtk/ReadingWebView.hpp"

namespace tolm::reader {

bool PageExporter::isReadyForExport() const
{
    return view_ != nullptr && view_->coordinator().state() == ReadingPageCoordinator::PageState::ready;
}

void PageExporter::exportPDF(bool darkPages, std::function<void(PDFResult)> done)
{
    if (!isReadyForExport()) {
        ArticlePDFExporter::refuse(std::move(done), {session::PageExportFailure::Kind::unavailable, "no page"});
        return;
    }
    ArticlePDFExporter::exportPDF(view_->webView(), darkPages, std::move(done));
}

void PageExporter::printPage()
{
    if (isReadyForExport()) {
        PagePrinter::printPage(view_->webView());
    }
}

} // namespace tolm::reader
