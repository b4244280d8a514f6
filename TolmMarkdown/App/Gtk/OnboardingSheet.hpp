#pragma once

#include "App/OnboardingActions.hpp"
#include "Platform/MainContext.hpp"
#include "Platform/Observable.hpp"
#include "Platform/ScopedConnection.hpp"
#include "Screens/OnboardingFlow.hpp"

#include <gtkmm/window.h>

#include <functional>
#include <memory>

namespace tolm::app {

// The first-run sheet over a main window, shown while `showOnboarding` is
// on. The user cannot close it: only its own choices end it, through the
// actions. When it ends after the editor-setup choice,
// Settings opens, once.
class OnboardingSheet {
public:
    OnboardingSheet(Gtk::Window& parent, const platform::Observable<bool>& showOnboarding,
                    platform::Scheduler& scheduler, OnboardingActions& actions,
                    screens::SettingsViewSettings& viewSettings, usage::UsageAnalytics& analytics,
                    std::function<void()> openSettings);
    ~OnboardingSheet();

    OnboardingSheet(const OnboardingSheet&) = delete;
    OnboardingSheet& operator=(const OnboardingSheet&) = delete;

    // The sheet on screen, if any.
    Gtk::Window* window() const { return sheet_.get(); }

private:
    void follow(bool show);
    void presentAboveParent();
    void sheetGone();

    Gtk::Window& parent_;
    const platform::Observable<bool>& showOnboarding_;
    platform::Scheduler& scheduler_;
    screens::OnboardingFlow flow_;
    std::function<void()> openSettings_;
    bool openSettingsAfterwards_ = false;
    std::unique_ptr<Gtk::Window> sheet_;
    platform::ScopedConnection shown_;
    platform::ScheduledTask gone_;
    // Until the parent is on screen: a sheet mapped first can end up under it.
    platform::ScopedConnection parentShown_;
    // A window manager may raise the parent over its modal sheet when the parent
    // takes the focus; the sheet comes back up above it.
    platform::ScopedConnection parentActive_;
};

} // namespace tolm::app
