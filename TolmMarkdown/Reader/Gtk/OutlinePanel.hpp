#pragma once

// The outline of the open document for the window's inspector column:
//
//     auto outline = std::make_unique<reader::OutlinePanel>(session.document, session.readingPosition(),
//                                                           session.internalLinks());  // named "outline"
//
// The three outlive the panel.

#include "Platform/GObjectPtr.hpp"
#include "Platform/MainContext.hpp"
#include "Platform/ScopedConnection.hpp"
#include "Reader/OutlineModel.hpp"
#include "Rendering/HeadingItem.hpp"
#include "Session/ShownDocument.hpp"

#include <gtkmm/box.h>
#include <gtkmm/label.h>
#include <gtkmm/scrolledwindow.h>

#include <map>
#include <string>
#include <vector>

typedef struct _AdwAnimation AdwAnimation;

namespace tolm::session {
class InternalLinks;
class ReadingPosition;
} // namespace tolm::session

namespace tolm::reader {

// Lists the headings under "Contents"; a click asks the links to jump
// there; the heading being read is marked, and when it moves to a row out
// of sight the list scrolls that row to its middle.
class OutlinePanel : public Gtk::Box {
public:
    OutlinePanel(const session::ShownDocument& document, const session::ReadingPosition& reading,
                 session::InternalLinks& links, platform::Scheduler& scheduler);
    ~OutlinePanel() override;

    const OutlineModel& model() const { return model_; }
    Gtk::ScrolledWindow& list() { return scroller_; }

private:
    struct Row {
        rendering::HeadingItem heading;
        Gtk::Widget* root = nullptr;
        Gtk::Label* label = nullptr;
        Gtk::Widget* marker = nullptr;
        // The look last applied; a long outline restyles only rows whose look changes.
        int look = -1;
    };

    void rebuild();
    void restyle();
    void restyle(Row& row);
    void updateVisibility();
    void activeHeadingChanged();
    void scrollToCentre(const Row& row);
    void skipAnimation();
    Gtk::Widget* makeRow(Row& row);

    const session::ShownDocument& document_;
    const session::ReadingPosition& reading_;
    session::InternalLinks& links_;
    platform::Scheduler& scheduler_;
    platform::ScheduledTask rebuildTask_;
    OutlineModel model_;
    std::vector<rendering::HeadingItem> listed_;
    std::vector<Row> rows_;
    Gtk::Label header_{"Contents"};
    Gtk::Label emptyNote_{"No headings in this document."};
    Gtk::Box spacer_;
    Gtk::ScrolledWindow scroller_;
    Gtk::Box rowBox_{Gtk::Orientation::VERTICAL};
    platform::GObjectPtr<AdwAnimation> animation_;
    std::vector<platform::ScopedConnection> connections_;
    platform::ScopedConnection afterLayout_;
};

} // namespace tolm::reader
