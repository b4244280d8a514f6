#pragma once

namespace tolm::screens {

// The window's two ways in: each opens its panel with no message, no start
// folder and no recent item to replace; what is chosen is opened by the
// window's session.
class OpenPanels {
public:
    virtual ~OpenPanels() = default;

    virtual void presentOpenFilePanel() = 0;
    virtual void presentOpenFolderPanel() = 0;
};

} // namespace tolm::screens
