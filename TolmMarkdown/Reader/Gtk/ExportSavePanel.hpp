#pragma once

#include "Platform/GObjectPtr.hpp"
#include "Platform/ScopedSignalHandler.hpp"
#include "Session/ExportPanels.hpp"

typedef struct _GtkWindow GtkWindow;
typedef struct _GtkFileChooserNative GtkFileChooserNative;

namespace tolm::reader {

// The export save panels as GTK's native file chooser over the window they
// belong to, modal to it, with the "Dark pages" choice when the request
// offers it. One panel at a time: a new request replaces a panel still shown.
class ExportSavePanel final : public session::ExportPanels {
public:
    explicit ExportSavePanel(GtkWindow* parent) : parent_(parent) {}

    void presentSavePanel(const session::SavePanelRequest& request,
                          std::function<void(const std::filesystem::path&, bool darkPages)> chosen) override;

private:
    void answered(int response);

    GtkWindow* parent_;
    platform::GObjectPtr<GtkFileChooserNative> panel_;
    std::function<void(const std::filesystem::path&, bool)> chosen_;
    bool offersDarkPages_ = false;
    // After what the panel's answer uses, so it goes first.
    platform::ScopedSignalHandler response_;
};

} // namespace tolm::reader
