#include "App/Gtk/OnboardingSheet.hpp"

#include "Screens/Gtk/OnboardingView.hpp"

#include <gdkmm/surface.h>

namespace tolm::app {

OnboardingSheet::OnboardingSheet(Gtk::Window& parent, const platform::Observable<bool>& showOnboarding,
                                 platform::Scheduler& scheduler, OnboardingActions& actions,
                                 screens::SettingsViewSettings& viewSettings, usage::UsageAnalytics& analytics,
                                 std::function<void()> openSettings)
    : parent_(parent), showOnboarding_(showOnboarding), scheduler_(scheduler),
      flow_(actions, viewSettings, &analytics, scheduler,
            [this] { openSettingsAfterwards_ = true; }),
      openSettings_(std::move(openSettings))
{
    shown_ = showOnboarding_.signalSet().connect([this](bool show) { follow(show); });
    follow(showOnboarding_.get());
}

OnboardingSheet::~OnboardingSheet()
{
    if (sheet_) {
        sheet_->hide();
    }
}

void OnboardingSheet::follow(bool show)
{
    if (show && !sheet_) {
        sheet_ = std::make_unique<Gtk::Window>();
        sheet_->set_name("onboarding-sheet");
        sheet_->set_title("Welcome to Tolm Markdown");
        sheet_->set_transient_for(parent_);
        sheet_->set_modal(true);
        sheet_->set_deletable(false);
        sheet_->set_resizable(false);
        // Only the sheet's own choices end it.
        sheet_->signal_close_request().connect([] { return true; }, false);
        sheet_->set_child(*Gtk::make_managed<screens::OnboardingView>(flow_));
        parentActive_ = parent_.property_is_active().signal_changed().connect([this] {
            if (parent_.is_active() && sheet_ && sheet_->get_visible()) {
                sheet_->present();
            }
        });
        presentAboveParent();
    } else if (!show && sheet_) {
        parentShown_.disconnect();
        parentActive_.disconnect();
        sheet_->hide();
        // Not inside the sheet's own button handler, which is still running.
        gone_ = scheduler_.post([this] { sheetGone(); });
    } else if (show) {
        presentAboveParent();
    }
}

// The window manager stacks a transient window above its parent only once
// it has put the parent up itself; until the parent's surface is mapped on
// the screen (not merely asked to be), the sheet waits.
void OnboardingSheet::presentAboveParent()
{
    parentShown_.disconnect();
    const auto surface = parent_.get_surface();
    if (surface && surface->get_mapped()) {
        sheet_->present();
        return;
    }
    if (surface) {
        parentShown_ = surface->property_mapped().signal_changed().connect([this] { presentAboveParent(); });
    } else {
        parentShown_ = parent_.signal_realize().connect([this] { presentAboveParent(); });
    }
}

void OnboardingSheet::sheetGone()
{
    if (!showOnboarding_.get()) {
        sheet_.reset();
    }
    if (openSettingsAfterwards_) {
        openSettingsAfterwards_ = false;
        openSettings_();
    }
}

} // namespace tolm::app
