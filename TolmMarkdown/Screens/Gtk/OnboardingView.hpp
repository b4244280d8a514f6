#pragma once

#include "Screens/OnboardingFlow.hpp"

#include <gtkmm/box.h>
#include <gtkmm/label.h>
#include <gtkmm/stack.h>

#include <string_view>

namespace tolm::screens {

// The first-run welcome sheet's content: a welcome page and a start page,
// left only through the flow's exits. Escape cancels on either page; Return
// opens a folder on the start page only. Both are the actions
// "onboarding.cancel" and "onboarding.default", bound to those keys.
class OnboardingView : public Gtk::Box {
public:
    explicit OnboardingView(OnboardingFlow& flow);

    // 0 for the welcome page, 1 for the start page.
    int page() const { return page_; }

private:
    void showPage(int page);
    Gtk::Widget* welcomePage();
    Gtk::Widget* startPage();
    Gtk::Widget* featureRow(std::string_view icon, std::string_view title, std::string_view subtitle);
    Gtk::Widget* shortcutRow(std::string_view icon, std::string_view title, Gtk::Widget* trailing);

    OnboardingFlow& flow_;
    int page_ = 0;
    Gtk::Stack pages_;
    Gtk::Stack actionBars_;
    Gtk::Label* title_ = nullptr;
    Gtk::Label* subtitle_ = nullptr;
};

} // namespace tolm::screens
