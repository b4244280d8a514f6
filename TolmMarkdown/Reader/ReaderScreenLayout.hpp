#pragma once

namespace tolm::reader {

struct ReaderParts;

// What the reading area shows for the session's current state: one main
// content, at most one banner above it, the find bar, the capsule of a
// reload in progress and the count line under the page.
struct ReaderScreenLayout {
    enum class Content {
        diff,               // the lines of an external change against the edits
        editor,             // the source editor alone
        editorWithPreview,  // the source editor beside the live preview
        readingPage,
        emptyDocument,      // a document of white space only
        errorScreen,        // an open failed with nothing shown
        opening,            // the first document is loading
        startScreen,
    };
    enum class Banner { none, disk, error };

    Content content = Content::startScreen;
    Banner banner = Banner::none;
    bool findBar = false;
    bool loadingCapsule = false;
    bool countFooter = false;

    static ReaderScreenLayout of(const ReaderParts& parts);

    bool operator==(const ReaderScreenLayout&) const = default;
};

} // namespace tolm::reader
