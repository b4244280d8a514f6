#pragma once

#include <functional>
#include <optional>

namespace tolm::app {

// The drag of the file panel's divider: a proposed width follows the
// pointer from the width the drag began at, clamped to 200...380; below 160
// it asks once per drag to hide the panel instead, when the panel can be hidden.
// Offsets are measured in window coordinates, so the moving divider does not
// move its own reference point.
class FilePanelDivider {
public:
    static constexpr double kMinimumWidth = 200;
    static constexpr double kMaximumWidth = 380;
    static constexpr double kCollapseBelow = 160;

    struct Callbacks {
        std::function<void(double width)> onWidth;
        std::function<void()> onCollapse;
        std::function<void()> onEnd;
    };

    // `width` is the panel's width now; `translation` the drag's horizontal
    // offset so far (positive towards the reading area).
    void dragChanged(double width, bool canCollapse, double translation, const Callbacks& callbacks);
    void dragEnded(const Callbacks& callbacks);

    static double clampedWidth(double width);

private:
    std::optional<double> origin_;
    bool didCollapse_ = false;
};

} // namespace tolm::app
