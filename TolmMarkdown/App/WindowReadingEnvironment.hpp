#pragma once

#include "Reader/ReadingViewEnvironment.hpp"
#include "Session/ShownDocument.hpp"

namespace tolm::session {
class UsageRecorder;
}

namespace tolm::app {

// The reading views' link to their window: the window's document is the
// shown one, web links go to the user's browser, copied code is a usage
// event of the reader.
class WindowReadingEnvironment final : public reader::ReadingViewEnvironment {
public:
    WindowReadingEnvironment(const session::ShownDocument& document, session::UsageRecorder& usage)
        : document_(document), usage_(usage)
    {
    }

    std::optional<std::string> shownDocumentPath() const override;
    void openInBrowser(const std::string& uri) override;
    void recordCodeCopied() override;

private:
    const session::ShownDocument& document_;
    session::UsageRecorder& usage_;
};

} // namespace tolm::app
