#pragma once

#include <optional>

namespace tolm::screens {

// The Settings window as its frame coordinator sees it; sizes are of the
// window's content, in points.
class SettingsFrameWindow {
public:
    struct Size {
        double width = 0;
        double height = 0;

        bool operator==(const Size&) const = default;
    };

    virtual ~SettingsFrameWindow() = default;

    // The visible height of the window's screen, or nothing without one.
    virtual std::optional<double> visibleScreenHeight() const = 0;
    // What the title and tool bars add to the content's height.
    virtual double chromeHeight() const = 0;
    virtual Size contentSize() const = 0;
    virtual bool inLiveResize() const = 0;

    virtual void makeResizable() = 0;
    virtual void setMinimumContentSize(Size size) = 0;
    virtual void setMaximumContentSize(Size size) = 0;
    virtual void setContentSize(Size size) = 0;
};

} // namespace tolm::screens
