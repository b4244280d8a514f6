#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Turns one Markdown file into the self-contained page the preview shows:
// local images become "cid:" references to attachments delivered with it.
// Never fails: a file that cannot be read gives a one-paragraph page.
namespace tolm::preview::FinderPreviewHTML {

// One local image delivered with the page.
struct Attachment {
    std::string key;  // "image" + n, n counting from 1; the page names it "cid:" + key
    std::string data;  // the whole image file
    std::string typeIdentifier;  // MIME type

    bool operator==(const Attachment&) const = default;
};

struct Result {
    std::string title;
    std::string page;
    std::vector<Attachment> attachments;
};

struct EmbeddedImages {
    std::string body;
    std::vector<Attachment> attachments;
};

// Decoded relative image path to the key of its attachment.
using KeyMap = std::map<std::string, std::string, std::less<>>;

inline constexpr std::size_t kMaximumAttachments = 32;
inline constexpr std::uintmax_t kMaximumImageBytes = 5'000'000;

// Loads and renders the file and wraps it with `stylesheet` (may be empty).
Result make(const std::filesystem::path& fileURL, std::string_view stylesheet);

// Replaces each local image tag of the rendered body by a "cid:" image or a
// missing-image figure. Tags are visited from the last one, so "image1" is
// the last attachable image of the document.
EmbeddedImages embedImages(std::string_view body, const std::filesystem::path& folder);

// The key for one image path, attaching the file when it is new; nothing when
// it cannot be attached (limits, outside the folder, not a regular image file).
std::optional<std::string> attachmentKey(const std::string& path, const std::filesystem::path& folder, KeyMap& keys,
                                         std::vector<Attachment>& attachments);

// The MIME type of an image by its extension, or nothing.
std::optional<std::string> imageType(const std::filesystem::path& fileURL);

// The whole HTML document around `body`.
std::string page(std::string_view title, std::string_view body, std::string_view stylesheet);

} // namespace tolm::preview::FinderPreviewHTML
