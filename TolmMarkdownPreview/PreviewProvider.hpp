#pragma once

#include "TolmMarkdownPreview/PreviewReply.hpp"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace tolm::preview {

// Answers preview requests for Markdown files with an HTML reply whose page,
// title and image attachments are built only when its data is asked for.
// Keeps no state but the stylesheet, read once per process.
class PreviewProvider {
public:
    using Completion = std::function<void(std::unique_ptr<PreviewReply>)>;

    static constexpr double kContentWidth = 800;
    static constexpr double kContentHeight = 1100;

    // Calls `completion` with the reply before any of the file is read.
    void providePreview(const std::filesystem::path& fileURL, const Completion& completion) const;

    // Builds the page and fills in the reply's title, encoding and attachments.
    static PreviewReply::Data previewData(PreviewReply& reply, const std::filesystem::path& fileURL,
                                          const std::string& stylesheet);

    // "reader.css" of the resources, else "Web/reader.css": the first that
    // reads as non-empty UTF-8 text; empty when neither does.
    static const std::string& stylesheet();
};

} // namespace tolm::preview
