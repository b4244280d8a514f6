#pragma once

#include "Session/WindowDisplay.hpp"

#include <functional>
#include <vector>

namespace tolm::test {

// Open panels the test answers, and the items shown in the file manager.
class FakeWindowDisplay final : public session::WindowDisplay {
public:
    struct Panel {
        session::OpenPanelRequest request;
        std::function<void(const std::filesystem::path&)> chosen;
    };

    void presentOpenPanel(const session::OpenPanelRequest& request,
                          std::function<void(const std::filesystem::path&)> chosen) override
    {
        panels.push_back({request, std::move(chosen)});
    }
    void revealInFileManager(const std::filesystem::path& url) override { revealed.push_back(url); }

    std::vector<Panel> panels;
    std::vector<std::filesystem::path> revealed;
};

} // namespace tolm::test
