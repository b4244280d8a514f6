#pragma once

#include "App/FilePanelDivider.hpp"
#include "App/FilePanelMotion.hpp"
#include "Platform/Observable.hpp"

#include <functional>

namespace tolm::app {

// The file panel column's width in one window: the width it takes now (0
// when hidden), the width it returns to, and whether a divider drag is under
// way. Drags resize it or hide the panel; showing and hiding slide it.
// Nothing of it is kept: every window starts at 250.
class FilePanelLayout {
public:
    static constexpr double kInitialWidth = 250;

    // `hidePanel` turns the session's sidebar off (a collapse by drag).
    FilePanelLayout(platform::Scheduler& scheduler, std::function<void()> hidePanel);

    const platform::Observable<double>& width() const { return width_; }
    double preferred() const { return preferred_; }
    bool dragging() const { return dragging_; }
    const FilePanelMotion& motion() const { return motion_; }

    // The divider, as the view reports the drag.
    void dragChanged(bool canCollapse, double translation);
    void dragEnded();

    // The panel is to be shown or hidden: slides, or jumps while dragging or
    // with animations off.
    void animate(bool visible, bool reduceMotion);
    // The window came on screen: no slide.
    void appear(bool visible);
    // Another document (or none) is shown: a panel that should be visible
    // but has no width gets its width back at once.
    void documentChanged(bool visible);

private:
    FilePanelDivider::Callbacks dividerCallbacks();

    std::function<void()> hidePanel_;
    platform::Observable<double> width_{kInitialWidth};
    double preferred_ = kInitialWidth;
    bool dragging_ = false;
    FilePanelDivider divider_;
    FilePanelMotion motion_;
};

} // namespace tolm::app
