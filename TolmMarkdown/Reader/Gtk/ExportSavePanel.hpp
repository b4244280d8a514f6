#pragma once

#include "Session/ExportPanels.hpp"

namespace tolm::reader {

// The export save panels as GTK's native file chooser: free-standing, with
// the "Dark pages" choice when the request offers it.
class ExportSavePanel final : public session::ExportPanels {
public:
    void presentSavePanel(const session::SavePanelRequest& request,
                          std::function<void(const std::filesystem::path&, bool darkPages)> chosen) override;
};

} // namespace tolm::reader
