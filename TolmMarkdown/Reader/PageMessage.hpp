#pragma once

#include "Reader/MermaidViewerPhase.hpp"
#include "Reader/ReadingScrollMetrics.hpp"

#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <string>
#include <variant>

namespace tolm::reader {

// Which page the native side listens to: the current page id (empty while
// none is committed), the document that page was loaded for and the
// document the window shows now.
struct PageIdentity {
    std::string pageID;
    std::optional<std::string> loadedDocumentPath;
    std::optional<std::string> shownDocumentPath;
};

// One accepted message of the page script.
struct PageMessage {
    struct NativeScroll {
        ReadingScrollMetrics metrics;
        bool operator==(const NativeScroll&) const = default;
    };
    struct Scroll {
        double fraction = 0;
        bool operator==(const Scroll&) const = default;
    };
    struct Heading {
        std::string id;
        bool operator==(const Heading&) const = default;
    };
    struct MermaidError {
        bool operator==(const MermaidError&) const = default;
    };
    struct MermaidViewer {
        MermaidViewerPhase phase = MermaidViewerPhase::closed;
        bool operator==(const MermaidViewer&) const = default;
    };
    struct CopyCode {
        std::string text;
        bool operator==(const CopyCode&) const = default;
    };

    std::variant<NativeScroll, Scroll, Heading, MermaidError, MermaidViewer, CopyCode> kind;

    bool operator==(const PageMessage&) const = default;

    // The message when it names the current page exactly, belongs to the
    // shown document and is well formed; otherwise nothing. Numbers that are
    // not finite (the page's NaN arrives as null) are refused.
    static std::optional<PageMessage> accept(const nlohmann::json& body, const PageIdentity& page);
};

} // namespace tolm::reader
