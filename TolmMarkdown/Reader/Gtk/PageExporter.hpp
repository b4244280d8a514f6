#pragma once

#include "Session/RenderedPageExporting.hpp"

namespace tolm::reader {

class ReadingWebView;

// A reading view's printing and PDF export as its window's session reaches
// them (the session holds it weakly). The view owns it and detaches it when
// it goes; a detached exporter is never ready.
class PageExporter final : public session::RenderedPageExporting {
public:
    explicit PageExporter(ReadingWebView& view) : view_(&view) {}
    void detach() { view_ = nullptr; }

    bool isReadyForExport() const override;
    void exportPDF(bool darkPages, std::function<void(PDFResult)> done) override;
    void printPage() override;

private:
    ReadingWebView* view_;
};

} // namespace tolm::reader
