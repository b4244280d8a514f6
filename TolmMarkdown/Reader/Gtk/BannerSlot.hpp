#pragma once

#include "Platform/Observable.hpp"
#include "Reader/Gtk/ViewerShade.hpp"
#include "Reader/MermaidViewerPhase.hpp"
#include "Reader/ReaderScreenLayout.hpp"
#include "Session/SessionPhase.hpp"
#include "Session/UserFacingError.hpp"

#include <gtkmm/box.h>

#include <memory>
#include <optional>

namespace tolm::session {
class DocumentWatching;
class UsageRecorder;
} // namespace tolm::session

namespace tolm::reader {

class DiskBanner;

// The row under the find bar for the one banner the layout asks for: the
// disk banner or the failed reload's error. A banner is rebuilt only when
// what it shows changes, so its buttons keep focus across refreshes.
class BannerSlot {
public:
    BannerSlot(const platform::Observable<session::SessionPhase>& phase, session::DocumentWatching& watching,
               session::UsageRecorder& usage);
    ~BannerSlot();
    BannerSlot(const BannerSlot&) = delete;
    BannerSlot& operator=(const BannerSlot&) = delete;

    Gtk::Widget& widget() { return shade_; }
    void update(ReaderScreenLayout::Banner banner);
    void setPhase(MermaidViewerPhase phase) { shade_.setPhase(phase); }

private:
    void showDiskBanner();
    void showError(const session::UserFacingError& error);
    void clear();

    const platform::Observable<session::SessionPhase>& phase_;
    session::DocumentWatching& watching_;
    session::UsageRecorder& usage_;
    Gtk::Box slot_{Gtk::Orientation::VERTICAL};
    ViewerShade shade_{slot_};
    std::unique_ptr<DiskBanner> diskBanner_;
    std::optional<session::UserFacingError> shownError_;
};

} // namespace tolm::reader
