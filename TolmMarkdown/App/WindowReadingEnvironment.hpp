#pragma once

#include "Reader/ReadingViewEnvironment.hpp"

namespace tolm::session {
class WorkspaceSession;
}

namespace tolm::app {

// The reading views' link to their window: the session's document is the
// shown one, web links go to the user's browser, copied code is a usage
// event of the reader.
class WindowReadingEnvironment final : public reader::ReadingViewEnvironment {
public:
    explicit WindowReadingEnvironment(session::WorkspaceSession& session) : session_(session) {}

    std::optional<std::string> shownDocumentPath() const override;
    void openInBrowser(const std::string& uri) override;
    void recordCodeCopied() override;

private:
    session::WorkspaceSession& session_;
};

} // namespace tolm::app
