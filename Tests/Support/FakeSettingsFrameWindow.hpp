#pragma once

#include "Screens/SettingsFrameWindow.hpp"

#include <functional>
#include <optional>

namespace tolm::test {

// A window that keeps the sizes it is given and lays itself out again
// (calling onResize) whenever its content size changes. The test resizes it
// as a user would; like a GTK window, it enforces no maximum of its own.
class FakeSettingsFrameWindow : public screens::SettingsFrameWindow {
public:
    FakeSettingsFrameWindow(std::optional<double> visibleHeight, double chrome, Size initial)
        : visible(visibleHeight), content(initial), chrome_(chrome)
    {
    }

    std::optional<double> visibleScreenHeight() const override { return visible; }
    double chromeHeight() const override { return chrome_; }
    Size contentSize() const override { return content; }
    bool inLiveResize() const override { return liveResize; }

    void makeResizable() override { resizable = true; }
    void setMinimumContentSize(Size size) override { minimum = size; }
    void setMaximumContentSize(Size size) override { maximum = size; }
    void setContentSize(Size size) override
    {
        ++setContentSizeCalls;
        content = size;
        onResize();
    }

    void userResize(double height)
    {
        content.height = height;
        onResize();
    }

    std::optional<double> visible;
    Size content;
    Size minimum;
    Size maximum{1e6, 1e6};
    bool resizable = false;
    bool liveResize = false;
    int setContentSizeCalls = 0;
    std::function<void()> onResize = [] {};

private:
    double chrome_;
};

} // namespace tolm::test
