#pragma once

#include "Session/RenderedPageExporting.hpp"

#include <functional>
#include <vector>

namespace tolm::test {

// A reading page whose PDF exports wait until the test answers them.
class FakeRenderedPageExporter final : public session::RenderedPageExporting {
public:
    struct Export {
        bool darkPages = false;
        std::function<void(PDFResult)> done;
    };

    bool isReadyForExport() const override { return ready; }
    void exportPDF(bool darkPages, std::function<void(PDFResult)> done) override
    {
        exports.push_back({darkPages, std::move(done)});
    }
    void printPage() override { ++prints; }

    bool ready = true;
    std::vector<Export> exports;
    int prints = 0;
};

} // namespace tolm::test
