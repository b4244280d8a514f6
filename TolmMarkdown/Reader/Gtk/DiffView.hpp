#pragma once

#include "Rendering/ReadingDiff.hpp"
#include "Session/ShownDocument.hpp"

#include <gtkmm/box.h>
#include <gtkmm/scrolledwindow.h>

#include <string>
#include <vector>

namespace tolm::services {
class PreferenceStore;
}
namespace tolm::session {
class DocumentWatching;
}

namespace tolm::reader {

// The lines of an external change against the edits: lines only in the
// edited text struck through, lines only on disk marked by an accent bar.
// Made anew for each external change, so each starts at the top.
class DiffView : public Gtk::ScrolledWindow {
public:
    DiffView(const session::ShownDocument& document, const session::DocumentWatching& watching,
             const services::PreferenceStore& preferences);

    // Follows the edited text, the text on disk and the reading type.
    void update();
    const std::vector<rendering::ReadingDiff::Line>& lines() const { return lines_; }

private:
    struct Look {
        double fontSize = 0;
        double width = 0;
        std::string family;
        bool operator==(const Look&) const = default;
    };

    Look currentLook() const;
    Gtk::Widget* row(const rendering::ReadingDiff::Line& line) const;

    const session::ShownDocument& document_;
    const session::DocumentWatching& watching_;
    const services::PreferenceStore& preferences_;
    GtkWidget* clamp_;
    Gtk::Box rows_{Gtk::Orientation::VERTICAL};
    std::vector<rendering::ReadingDiff::Line> lines_;
    Look look_;
    bool built_ = false;
};

} // namespace tolm::reader
