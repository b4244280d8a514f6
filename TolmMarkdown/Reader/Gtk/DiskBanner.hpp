#pragma once

#include "Platform/ScopedConnection.hpp"
#include "Reader/DiskBannerContent.hpp"
#include "Session/DiskNotice.hpp"

#include <gtkmm/box.h>
#include <gtkmm/button.h>

#include <vector>

namespace tolm::session {
class DocumentWatching;
class UsageRecorder;
} // namespace tolm::session

namespace tolm::reader {

// The banner after the open file changed on disk: what happened and the
// actions that fit, each a call into the document's watch. Made anew for each notice
// value.
class DiskBanner : public Gtk::Box {
public:
    DiskBanner(session::DocumentWatching& watching, session::UsageRecorder& usage, session::DiskNotice notice);

    const session::DiskNotice& notice() const { return notice_; }
    const DiskBannerContent& content() const { return content_; }
    // Follows the session's diff state (the first conflict button's title).
    void update();
    // Moves keyboard focus to the first button, now or once the banner is shown.
    void announce();

private:
    void act(DiskBannerContent::Action action);

    session::DocumentWatching& watching_;
    session::UsageRecorder& usage_;
    session::DiskNotice notice_;
    DiskBannerContent content_;
    std::vector<Gtk::Button*> buttons_;
    platform::ScopedConnection focusOnMap_;
};

} // namespace tolm::reader
