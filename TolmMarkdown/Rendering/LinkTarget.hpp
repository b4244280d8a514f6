#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace tolm::rendering {

class FileProbe;

// What a link of a document may do. Anything but a heading of the same
// document, a Markdown document inside the open folder or a web page is
// refused, with the reason.
struct LinkTarget {
    struct Anchor {
        std::string id; // heading identifier
        bool operator==(const Anchor&) const = default;
    };
    struct Markdown {
        std::filesystem::path url; // standardized
        std::optional<std::string> anchor;
        bool operator==(const Markdown&) const = default;
    };
    struct External {
        std::string url; // http or https, without the fragment
        bool operator==(const External&) const = default;
    };
    struct Rejected {
        std::string message;
        bool operator==(const Rejected&) const = default;
    };

    std::variant<Anchor, Markdown, External, Rejected> value;

    bool operator==(const LinkTarget&) const = default;

    static LinkTarget classify(std::string_view destination, const std::filesystem::path& documentURL,
                               const std::filesystem::path& root);

    // A Markdown target as the reading page links to it: the standardized
    // path as text and where it lies below the root, with no path object
    // (which splits its text into components) made for it.
    struct DocumentInFolder {
        std::string path;
        std::string relativePath;
        std::optional<std::string> anchor;
        bool operator==(const DocumentInFolder&) const = default;
    };
    using PageTarget = std::variant<Anchor, DocumentInFolder, External, Rejected>;

    // The same classification for a document in `documentFolder`, paths as
    // text, with `probe` answering where paths lie.
    static PageTarget classifyForPage(std::string_view destination, std::string_view documentFolder,
                                      std::string_view root, FileProbe& probe);
};

inline constexpr std::string_view kLinkEmptyMessage = "The link is empty.";
inline constexpr std::string_view kLinkTypeBlockedMessage = "This link type is blocked.";
inline constexpr std::string_view kAbsolutePathMessage = "Absolute paths are not opened.";
inline constexpr std::string_view kOutsideFolderMessage = "That link points outside the open folder.";
inline constexpr std::string_view kNotMarkdownMessage = "Tolm Markdown only opens Markdown documents.";

} // namespace tolm::rendering
