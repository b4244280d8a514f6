#include "Reader/AssetScheme.hpp"

#include "Platform/FileReading.hpp"
#include "Platform/ImageTypes.hpp"
#include "Platform/BundleResources.hpp"
#include "Rendering/PathHelpers.hpp"

#include <glib.h>

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

namespace tolm::reader {
namespace {

AssetResponse notFound()
{
    return {404, {{"Content-Type", "text/plain"}, {"Content-Length", "0"}, {"Cache-Control", "no-store"}}, {}};
}

AssetResponse success(std::string_view contentType, std::string bytes, std::string_view caching)
{
    return {200,
            {{"Content-Type", std::string(contentType)},
             {"Content-Length", std::to_string(bytes.size())},
             {"Cache-Control", std::string(caching)}},
            std::move(bytes)};
}

// The page, at its own origin, imports bundle modules (the diagram library's
// parts), which the engine fetches under the cross-origin rules.
AssetResponse bundleSuccess(std::string_view contentType, std::string bytes)
{
    AssetResponse answer = success(contentType, std::move(bytes), kBundleCaching);
    answer.headers.emplace_back("Access-Control-Allow-Origin", kPageOrigin);
    return answer;
}

// The bundle changes only with the program, so its files are read once per
// process and the engine may keep what it parsed of them across pages.
// Never destroyed: a worker may still be reading a library the page asked
// for while the program exits.
std::optional<std::string> cachedBundleData(std::string_view name)
{
    static auto& mutex = *new std::mutex;
    static auto& files = *new std::unordered_map<std::string, std::shared_ptr<const std::string>>;
    const std::lock_guard lock(mutex);
    auto found = files.find(std::string(name));
    if (found == files.end()) {
        auto bytes = platform::bundleResourceData(name);
        if (!bytes) {
            return std::nullopt;
        }
        found = files.emplace(std::string(name), std::make_shared<const std::string>(std::move(*bytes))).first;
    }
    return *found->second;
}

int hexValue(char c)
{
    return g_ascii_xdigit_value(c);
}

// Strict percent-decoding: a malformed escape or a NUL refuses the path.
std::optional<std::string> decodedPath(std::string_view encoded)
{
    std::string decoded;
    decoded.reserve(encoded.size());
    for (std::size_t i = 0; i < encoded.size(); ++i) {
        if (encoded[i] != '%') {
            decoded.push_back(encoded[i]);
            continue;
        }
        if (i + 2 >= encoded.size()) {
            return std::nullopt;
        }
        const int high = hexValue(encoded[i + 1]);
        const int low = hexValue(encoded[i + 2]);
        if (high < 0 || low < 0) {
            return std::nullopt;
        }
        decoded.push_back(static_cast<char>(high * 16 + low));
        i += 2;
    }
    if (decoded.find('\0') != std::string::npos) {
        return std::nullopt;
    }
    return decoded;
}

AssetResponse bundleFile(std::string_view path)
{
    while (!path.empty() && path.back() == '/') {
        path.remove_suffix(1);
    }
    const std::string_view name = path.substr(path.rfind('/') + 1);
    auto bytes = cachedBundleData(name);
    if (!bytes) {
        return notFound();
    }
    return bundleSuccess(name.ends_with(".css") ? "text/css" : "text/javascript", std::move(*bytes));
}

AssetResponse imageFile(std::string_view path, const std::filesystem::path& rootPath)
{
    const std::size_t first = path.find_first_not_of('/');
    if (first == std::string_view::npos || rootPath.empty()) {
        return notFound();
    }
    path = path.substr(first, path.find_last_not_of('/') - first + 1);
    const auto resolved = rendering::resolveRelativePath(path, rootPath);
    const platform::ImageType* type = resolved ? platform::imageTypeOf(*resolved) : nullptr;
    if (type == nullptr) {
        return notFound();
    }
    auto read = platform::readRegularFileInside(*resolved, rootPath, kMaximumAssetImageBytes);
    if (!read || read->fileSize > static_cast<std::int64_t>(kMaximumAssetImageBytes)) {
        return notFound();
    }
    // An image may change under the page; reading it again costs little.
    return success(type->mediaType, std::move(read->bytes), "no-store");
}

struct URIDeleter {
    void operator()(GUri* uri) const { g_uri_unref(uri); }
};

} // namespace

AssetResponse answerAssetRequest(std::string_view uri, const std::filesystem::path& rootPath)
{
    const std::string text(uri);
    // Kept encoded, so that the path is decoded once, strictly, here.
    const std::unique_ptr<GUri, URIDeleter> parsed(g_uri_parse(text.c_str(), G_URI_FLAGS_ENCODED, nullptr));
    if (!parsed || g_strcmp0(g_uri_get_scheme(parsed.get()), kAssetScheme.data()) != 0 ||
        g_uri_get_host(parsed.get()) == nullptr) {
        return notFound();
    }
    const auto path = decodedPath(g_uri_get_path(parsed.get()));
    if (!path) {
        return notFound();
    }
    const std::string_view host = g_uri_get_host(parsed.get());
    if (host == "bundle") {
        return bundleFile(*path);
    }
    if (host == "image") {
        return imageFile(*path, rootPath);
    }
    return notFound();
}

} // namespace tolm::reader
