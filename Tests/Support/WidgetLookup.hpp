#pragma once

#include "Support/FakeDesktopAppearance.hpp"
#include "Support/MainLoopWait.hpp"

#include <glib.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>
#include <gtkmm/widget.h>

#include <chrono>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tolm::test {

// Every widget under `root` (itself included), depth first, in child order.
inline std::vector<Gtk::Widget*> descendants(Gtk::Widget& root)
{
    std::vector<Gtk::Widget*> found{&root};
    for (auto* child = root.get_first_child(); child != nullptr; child = child->get_next_sibling()) {
        const auto below = descendants(*child);
        found.insert(found.end(), below.begin(), below.end());
    }
    return found;
}

template <typename T = Gtk::Widget>
T* findByName(Gtk::Widget& root, std::string_view name)
{
    for (auto* widget : descendants(root)) {
        if (widget->get_name().raw() == name) {
            return dynamic_cast<T*>(widget);
        }
    }
    return nullptr;
}

inline Gtk::Button* findButton(Gtk::Widget& root, std::string_view label)
{
    for (auto* widget : descendants(root)) {
        auto* button = dynamic_cast<Gtk::Button*>(widget);
        if (button != nullptr && button->get_label().raw() == label) {
            return button;
        }
    }
    return nullptr;
}

inline Gtk::Label* findLabel(Gtk::Widget& root, std::string_view text)
{
    for (auto* widget : descendants(root)) {
        auto* label = dynamic_cast<Gtk::Label*>(widget);
        if (label != nullptr && label->get_label().raw() == text) {
            return label;
        }
    }
    return nullptr;
}

// `widget`'s border box in `target`'s coordinates (GTK's own width and height
// leave out padding and borders).
inline graphene_rect_t boundsIn(Gtk::Widget& widget, Gtk::Widget& target)
{
    graphene_rect_t bounds;
    if (!gtk_widget_compute_bounds(widget.gobj(), target.gobj(), &bounds)) {
        graphene_rect_init(&bounds, 0, 0, 0, 0);
    }
    return bounds;
}

template <typename T = Gtk::Widget>
T* findByCSSClass(Gtk::Widget& root, const char* cssClass)
{
    for (auto* widget : descendants(root)) {
        if (widget->has_css_class(cssClass)) {
            return dynamic_cast<T*>(widget);
        }
    }
    return nullptr;
}

// The labels of the buttons under `root` that are on screen, in order.
inline std::vector<std::string> shownButtonLabels(Gtk::Widget& root)
{
    std::vector<std::string> labels;
    for (auto* widget : descendants(root)) {
        auto* button = dynamic_cast<Gtk::Button*>(widget);
        if (button != nullptr && button->get_mapped()) {
            labels.push_back(button->get_label());
        }
    }
    return labels;
}

// What a mouse click does: GTK's own activate() presses the button and
// only clicks it a quarter of a second later.
inline void click(Gtk::Button* button)
{
    g_signal_emit_by_name(button->gobj(), "clicked");
}

// The font weight a widget's text is drawn with, after the theme's rules and ours.
inline int drawnWeight(Gtk::Widget& widget)
{
    return pango_font_description_get_weight(pango_context_get_font_description(widget.get_pango_context()->gobj()));
}

} // namespace tolm::test
