/*
 * Shows one banner at a time in a vertical box that sits inside a shade. The owner calls update()
 * with the layout's choice, and the slot compares it with the notice or error already shown before
 * it builds anything. Both builders expect an empty box, so clear() runs ahead of each and also
 * forgets what was shown.
 */
#include "Reader/Gtk/BannerSlot.hpp"

#include "Reader/Gtk/DiskBanner.hpp"
#include "Screens/Gtk/ScreenWidgets.hpp"
#include "Session/DocumentWatching.hpp"

namespace tolm::reader {

BannerSlot::BannerSlot(const platform::Observable<session::SessionPhase>& phase,
                       session::DocumentWatching& watching, session::UsageRecorder& usage)
    : phase_(phase), watching_(watching), usage_(usage)
{
    slot_.set_name("reader-banner-slot");
}

// Defined here, where DiskBanner is a complete type; the header only declares it, and destroying
// the unique_ptr needs the full class.
BannerSlot::~BannerSlot() = default;

void BannerSlot::update(ReaderScreenLayout::Banner banner)
{
    using Banner = ReaderScreenLayout::Banner;
    if (banner == Banner::disk) {
        showDiskBanner();
        return;
    }
    // An error equal to the one on show is left alone. Everything else, including no banner,
    // empties the slot first.
    const auto& error = phase_.get().error;
    if (banner == Banner::error && error == shownError_ && !diskBanner_) {
        return;
    }
    clear();
    if (banner == Banner::error) {
        showError(*error);
    }
}

void BannerSlot::showDiskBanner()
{
    // Requires a notice to be present, since the optional is read unchecked. An equal notice only
    // refreshes the button titles, so focus is neither lost nor grabbed again.
    const auto& notice = *watching_.diskNotice.get();
    if (diskBanner_ && diskBanner_->notice() == notice) {
        diskBanner_->update();
        return;
    }
    clear();
    diskBanner_ = std::make_unique<DiskBanner>(watching_, usage_, notice);
    slot_.append(*diskBanner_);
    diskBanner_->announce();
}

void BannerSlot::showError(const session::UserFacingError& error)
{
    shownError_ = error;
    auto* banner = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::VERTICAL, 2);
    banner->set_name("reader-error-banner");
    banner->add_css_class("reader-error-banner");
    auto* title = screens::ScreenWidgets::label(error.title, "heading reader-primary");
    auto* message = screens::ScreenWidgets::label(error.message, "caption reader-secondary");
    for (auto* label : {title, message}) {
        label->set_halign(Gtk::Align::START);
        label->set_xalign(0);
        label->set_wrap(true);
        banner->append(*label);
    }
    banner->set_margin_start(16);
    banner->set_margin_end(16);
    banner->set_margin_top(8);
    banner->set_margin_bottom(8);
    banner->set_hexpand(true);
    // The margins lie outside the inner box, so the outer box carries the style across them.
    auto* backing = Gtk::make_managed<Gtk::Box>();
    backing->add_css_class("reader-error-banner");
    backing->append(*banner);
    slot_.append(*backing);
}

void BannerSlot::clear()
{
    // The disk banner is owned by the unique_ptr, not by the box, so it is taken out and released
    // before the loop drops the managed error widgets.
    if (diskBanner_) {
        slot_.remove(*diskBanner_);
        diskBanner_.reset();
    }
    while (auto* child = slot_.get_first_child()) {
        slot_.remove(*child);
    }
    shownError_.reset();
}

} // namespace tolm::reader
