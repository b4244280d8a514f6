/*
 * Finds shipped files by name and extension and returns them whole, as bytes or as checked UTF-8
 * text. Every lookup goes through bundleResourcePath(), which refuses names that could leave the
 * resource directory. The directory is worked out anew on each lookup, while the stylesheet is
 * kept after its first read.
 */
#include "Platform/BundleResources.hpp"

#include "Platform/FileReading.hpp"
#include "Platform/Logger.hpp"
#include "Platform/UTF8Validation.hpp"

#include <cstdlib>
#include <system_error>

namespace tolm::platform {
namespace {

namespace fs = std::filesystem;

// Far above the largest page script we ship; a bound, not a budget.
constexpr std::size_t kMaximumResourceBytes = 64 * 1024 * 1024;

std::optional<std::string> readResource(std::string_view name, std::string_view extension)
{
    const auto path = bundleResourcePath(name, extension);
    if (!path) {
        return std::nullopt;
    }
    auto read = readRegularFile(*path, kMaximumResourceBytes);
    // A file above the limit counts as missing, so callers never receive part of one.
    if (!read || read->fileSize > static_cast<std::int64_t>(kMaximumResourceBytes)) {
        return std::nullopt;
    }
    return std::move(read->bytes);
}

} // namespace

fs::path bundleResourceDirectory()
{
    const char* override = std::getenv("TOLM_MARKDOWN_RESOURCES");
    if (override != nullptr && *override != '\0') {
        return override;
    }
    std::error_code error;
    const fs::path program = fs::read_symlink("/proc/self/exe", error);
    if (error) {
        return {};
    }
    // The first parent_path() drops the program's name, the second its folder: "/usr/bin/app"
    // leads to "/usr/share/tolm-markdown".
    return program.parent_path().parent_path() / "share" / "tolm-markdown";
}

std::optional<fs::path> bundleResourcePath(std::string_view name, std::string_view extension)
{
    std::string fileName(name);
    if (!extension.empty()) {
        fileName += '.';
        fileName += extension;
    }
    // The length 2 is needed because a NUL in the literal would otherwise end the set of forbidden
    // characters after "/".
    if (name.empty() || fileName == "." || fileName == ".." ||
        fileName.find_first_of(std::string_view("/\0", 2)) != std::string::npos) {
        return std::nullopt;
    }
    const fs::path directory = bundleResourceDirectory();
    if (directory.empty()) {
        return std::nullopt;
    }
    fs::path path = directory / fileName;
    std::error_code error;
    if (!fs::exists(path, error)) {
        return std::nullopt;
    }
    return path;
}

const std::string& readerStylesheet()
{
    // A function-local static is initialised once, and thread-safely.
    static const std::string stylesheet = [] {
        // An empty result is kept too, so a failed read is warned about once and not tried again.
        std::string text = bundleResourceText("reader", "css");
        if (text.empty()) {
            Logger("file").warning("The reader stylesheet could not be read");
        }
        return text;
    }();
    return stylesheet;
}

std::string bundleResourceText(std::string_view name, std::string_view extension)
{
    auto bytes = readResource(name, extension);
    if (!bytes || !isStrictUTF8(*bytes)) {
        return {};
    }
    return std::move(*bytes);
}

std::optional<std::string> bundleResourceData(std::string_view fileName)
{
    const std::size_t dot = fileName.rfind('.');
    // Without a dot the name passed on is empty, which bundleResourcePath() refuses.
    if (dot == std::string_view::npos) {
        return readResource({}, fileName);
    }
    return readResource(fileName.substr(0, dot), fileName.substr(dot + 1));
}

} // namespace tolm::platform
