#pragma once

#include <functional>
#include <optional>
#include <string>

namespace tolm::workspace {

// One visible row of the sidebar's list, as plain values: the list shows a
// flat sequence of these, and a row widget is only made for those on screen.
// Two equal rows draw the same, so an unchanged row is never redrawn.
struct SidebarRow {
    enum class Kind {
        folder,        // a folder of a tree: toggles on click
        file,          // a file of a tree, or a filter result: selectable
        folderHeader,  // a listed folder's section header
        recent,        // a recent item: opens on click
        message,       // text only
    };
    enum class TextStyle { plain, caption, heading };

    Kind kind = Kind::message;
    // The node's path, the listed folder's location, or the recent item's
    // saved path; empty for a message.
    std::string path;
    std::string title;
    // A filter result: the listed folder it was found in, and that folder's
    // label when several are listed; empty for a tree row.
    std::string resultBase;
    std::optional<std::string> resultLabel;
    // The second line, the widget name (so tests and assistive tools find
    // the row) and the label read aloud. Tree rows and filter results, of
    // which there may be thousands, leave these to described(), which the
    // list calls only for rows it shows.
    std::optional<std::string> subtitle;
    std::string identifier;
    std::string accessibleLabel;
    int depth = 0;
    bool expanded = false;      // folder
    std::string folderId;       // folderHeader: the listed folder's id
    bool selected = false;      // folderHeader
    bool dimmed = false;        // recent item with a problem
    bool isDirectory = false;   // recent item
    TextStyle style = TextStyle::plain;

    // Where a path lies below a folder (nothing: outside), as the caller
    // resolves it: one resolution of each listed folder serves every result.
    using RelativePath =
        std::function<std::optional<std::string>(const std::string& path, const std::string& folder)>;
    // This row with its texts filled in.
    SidebarRow described(const RelativePath& relativePath) const;

    bool operator==(const SidebarRow&) const = default;
};

} // namespace tolm::workspace
