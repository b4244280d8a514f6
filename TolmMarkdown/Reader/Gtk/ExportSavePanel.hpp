#pragma once

#include "Session/ExportPanels.hpp"

typedef struct _GtkWindow GtkWindow;

namespace tolm::reader {

// The export save panels as GTK's native file chooser over the window they
// belong to, modal to it, with the "Dark pages" choice when the request
// offers it.
class ExportSavePanel final : public session::ExportPanels {
public:
    explicit ExportSavePanel(GtkWindow* parent) : parent_(parent) {}

    void presentSavePanel(const session::SavePanelRequest& request,
                          std::function<void(const std::filesystem::path&, bool darkPages)> chosen) override;

private:
    GtkWindow* parent_;
};

} // namespace tolm::reader
