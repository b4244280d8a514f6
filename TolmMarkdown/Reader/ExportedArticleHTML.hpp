#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

// The HTML export's image inlining: every local image of a rendered body
// becomes a data URL of its own bytes, or the missing-image figure, so the
// exported page refers to no other file. Keeps no state; any thread.
namespace tolm::reader::ExportedArticleHTML {

// An image file larger than this is not inlined (it becomes the figure): the
// whole page is held in memory and grows by four thirds of every image.
inline constexpr std::size_t kMaximumImageBytes = 32 * 1024 * 1024;

// Decoded image path to its data URL, or nothing when it cannot be inlined:
// an image used twice is read once.
using InlinedImages = std::map<std::string, std::optional<std::string>, std::less<>>;

// `body` with each renderer-written local image replaced; the images are read
// from inside `baseFolder` only.
std::string inlineImages(std::string_view body, const std::filesystem::path& baseFolder);

// The replacement for one image tag: an img with a data URL and the alt text
// as captured (already escaped), else the missing-image figure.
std::string inlineImage(std::string_view escapedPath, std::string_view escapedAlt,
                        const std::filesystem::path& baseFolder, InlinedImages& inlined);

// "image/png", "image/jpeg", "image/gif" or "image/webp" by the file's
// extension in any letter case; nothing else, SVG included (it can carry
// script).
std::optional<std::string_view> imageMIMEType(const std::filesystem::path& file);

// The bytes of a regular, non-empty file of at most kMaximumImageBytes that
// lies inside `baseFolder` (checked on the opened descriptor); else nothing.
std::optional<std::string> imageData(const std::filesystem::path& file, const std::filesystem::path& baseFolder);

} // namespace tolm::reader::ExportedArticleHTML
