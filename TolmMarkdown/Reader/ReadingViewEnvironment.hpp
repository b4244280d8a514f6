#pragma once

#include <optional>
#include <string>

namespace tolm::reader {

// What a reading view needs of its window's session and services beyond the
// page request: which document is shown, web links opened in the user's
// browser, and the usage event of a copied code block.
class ReadingViewEnvironment {
public:
    virtual ~ReadingViewEnvironment() = default;
    virtual std::optional<std::string> shownDocumentPath() const = 0;
    virtual void openInBrowser(const std::string& uri) = 0;
    virtual void recordCodeCopied() = 0;
};

} // namespace tolm::reader
