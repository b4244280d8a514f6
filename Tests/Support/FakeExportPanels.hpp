/*
 * Holds each save panel request with its completion callback, unanswered, until a test picks an
 * entry of `panels` and calls its `chosen` with a path and a flag.
 */
#pragma once

#include "Session/ExportPanels.hpp"

#include <functional>
#include <vector>

namespace tolm::test {

// Save panels the test answers.
class FakeExportPanels final : public session::ExportPanels {
public:
    struct Panel {
        session::SavePanelRequest request;
        std::function<void(const std::filesystem::path&, bool)> chosen;
    };

    void presentSavePanel(const session::SavePanelRequest& request,
                          std::function<void(const std::filesystem::path&, bool)> chosen) override
    {
        panels.push_back({request, std::move(chosen)});
    }

    std::vector<Panel> panels;
};

} // namespace tolm::test
