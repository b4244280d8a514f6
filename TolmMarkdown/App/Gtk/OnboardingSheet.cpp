#include "App/Gtk/OnboardingSheet.hpp"

#include "Screens/Gtk/OnboardingView.hpp"
#include "Session/WorkspaceSession.hpp"

#include <glibmm/main.h>

namespace tolm::app {

OnboardingSheet::OnboardingSheet(Gtk::Window& parent, session::WorkspaceSession& session, OnboardingActions& actions,
                                 screens::SettingsViewSettings& viewSettings, usage::UsageAnalytics& analytics,
                                 std::function<void()> openSettings)
    : parent_(parent), session_(session),
      flow_(actions, viewSettings, &analytics, session.services().scheduler,
            [this] { openSettingsAfterwards_ = true; }),
      openSettings_(std::move(openSettings))
{
    shown_ = session_.showOnboarding.signalSet().connect([this](bool show) { follow(show); });
    follow(session_.showOnboarding.get());
}

OnboardingSheet::~OnboardingSheet()
{
    shown_.disconnect();
    gone_.disconnect();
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
        sheet_->present();
    } else if (!show && sheet_) {
        sheet_->hide();
        // Not inside the sheet's own button handler, which is still running.
        gone_ = Glib::signal_idle().connect([this] {
            sheetGone();
            return false;
        });
    } else if (show) {
        sheet_->present();
    }
}

void OnboardingSheet::sheetGone()
{
    if (!session_.showOnboarding.get()) {
        sheet_.reset();
    }
    if (openSettingsAfterwards_) {
        openSettingsAfterwards_ = false;
        openSettings_();
    }
}

} // namespace tolm::app
