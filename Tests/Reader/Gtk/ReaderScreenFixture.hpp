#pragma once

#include "Reader/Gtk/ReaderScreen.hpp"
#include "Services/AppearanceMonitor.hpp"
#include "Session/SessionFixture.hpp"
#include "Support/FakeDesktopAppearance.hpp"
#include "Support/FakeReadingViewEnvironment.hpp"
#include "Support/FakeScreenSession.hpp"
#include "Support/GtkEnvironment.hpp"
#include "Support/WidgetLookup.hpp"

#include <gtkmm/window.h>

#include <chrono>
#include <memory>

namespace tolm::reader {

// A reading area in a shown window over a session with fake window parts.
class ReaderScreenFixture : public session::SessionFixture {
protected:
    // WebKit starts a web process per view and can be slow on a loaded machine.
    static constexpr std::chrono::seconds kDeadline{60};

    void SetUp() override
    {
        SessionFixture::SetUp();
        appearance = std::make_unique<services::AppearanceMonitor>(std::make_unique<test::FakeDesktopAppearance>());
        window = std::make_unique<Gtk::Window>();
        window->set_default_size(900, 700);
        screen = std::make_unique<ReaderScreen>(ReaderParts::of(session()), *appearance, environment, recovery);
        window->set_child(*screen);
        window->present();
    }

    void TearDown() override
    {
        window->unset_child();
        screen.reset();
        window->destroy();
        window.reset();
        SessionFixture::TearDown();
    }

    // Opens `text` as notes.md and lets the screen follow.
    void open(const std::string& text, const std::string& name = "notes.md")
    {
        const auto path = write(name, text);
        environment.documentPath = path.string();
        openAndFinish(path);
        screen->refreshNow();
    }

    template <typename T = Gtk::Widget>
    T* find(std::string_view name)
    {
        return test::findByName<T>(*screen, name);
    }

    // The named widget is in the screen and drawn: mapped, and not kept
    // unseen under another content.
    bool shows(std::string_view name)
    {
        auto* widget = find(name);
        if (widget == nullptr || !widget->get_mapped()) {
            return false;
        }
        for (Gtk::Widget* shown = widget; shown != nullptr; shown = shown->get_parent()) {
            if (shown->get_opacity() <= 0) {
                return false;
            }
        }
        return true;
    }

    // Keyboard focus is on `widget` or inside it (an entry's focus is on its text).
    bool focusIsIn(Gtk::Widget& widget)
    {
        auto* focus = window->get_focus();
        return focus != nullptr && (focus == &widget || focus->is_ancestor(widget));
    }

    bool until(const std::function<bool()>& condition, std::chrono::milliseconds deadline = kDeadline)
    {
        return test::spinUntil(condition, deadline);
    }

    test::FakeReadingViewEnvironment environment;
    test::FakeScreenSession recovery;
    std::unique_ptr<services::AppearanceMonitor> appearance;
    std::unique_ptr<Gtk::Window> window;
    std::unique_ptr<ReaderScreen> screen;
};

} // namespace tolm::reader
