#pragma once

#include "Reader/AssetResponse.hpp"

#include <filesystem>
#include <string_view>

namespace tolm::reader {

inline constexpr std::string_view kAssetScheme = "tolmmarkdown-asset";
inline constexpr std::string_view kPageBaseURI = "tolmmarkdown-asset://document/";
inline constexpr std::string_view kPageOrigin = kPageBaseURI.substr(0, kPageBaseURI.size() - 1);

// How long the engine may keep a bundle file: the bundle is fixed for the
// life of the program.
inline constexpr std::string_view kBundleCaching = "max-age=31536000, immutable";

// The largest image the page is given; a bigger file answers 404.
inline constexpr std::size_t kMaximumAssetImageBytes = 64 * 1024 * 1024;

// Answers one request of the asset scheme: host "bundle" serves the bundle
// file named by the path's last component, host "image" an image file under
// `rootPath` (empty: none), not cached; anything else, and every refusal, is 404 with an
// empty body. Reads files, so callers run it off the main thread.
AssetResponse answerAssetRequest(std::string_view uri, const std::filesystem::path& rootPath);

} // namespace tolm::reader
