#pragma once

#include "TolmMarkdownPreview/TolmMarkdownPreview.h"

#include <tl/expected.hpp>

#include <filesystem>
#include <string>
#include <vector>

namespace tolm::preview {

// What the host keeps of a reply once its data has been produced.
struct PreviewDocument {
    struct Part {
        std::string key;
        std::string contentType;
        std::string data;

        bool operator==(const Part&) const = default;
    };

    std::string contentType;
    double width = 0;
    double height = 0;
    std::string title;
    std::string textEncoding;
    std::string page;
    std::vector<Part> attachments;
};

// The loaded plug-in module; unloaded when destroyed.
class PreviewPlugin {
public:
    // The plug-in in the lib/ folder beside the program's bin/ folder.
    static std::filesystem::path defaultLocation();

    // Loads the module and checks its interface version; the error text says
    // why it could not be used.
    static tl::expected<PreviewPlugin, std::string> load(const std::filesystem::path& location);

    PreviewPlugin(PreviewPlugin&& other) noexcept;
    PreviewPlugin& operator=(PreviewPlugin&&) = delete;
    PreviewPlugin(const PreviewPlugin&) = delete;
    PreviewPlugin& operator=(const PreviewPlugin&) = delete;
    ~PreviewPlugin();

    // Asks for the preview of `file` and produces its data.
    tl::expected<PreviewDocument, std::string> preview(const std::filesystem::path& file) const;

private:
    PreviewPlugin(void* module, const TolmPreviewPlugin* table) : module_(module), table_(table) {}

    void* module_;
    const TolmPreviewPlugin* table_;
};

} // namespace tolm::preview
