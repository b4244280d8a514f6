#pragma once

#include "Reader/ScriptResult.hpp"
#include "Reader/WebSnapshot.hpp"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace tolm::reader {

// What the page coordinator needs of the web view and the world around it.
// The host owns the coordinator and runs none of its callbacks once it is
// gone: pending answers and posted steps are dropped with the host's page.
class ReadingPageHost {
public:
    virtual ~ReadingPageHost() = default;
    // Evaluates `script` in the page; `done`, when given, gets the result on
    // the main thread, also after a failure (then with nothing).
    virtual void evaluate(const std::string& script, std::function<void(const ScriptResult&)> done) = 0;
    // Replaces the page's user scripts by `pageIDScript` (at document start,
    // main frame) and loads the page of `body` with `look` under the page's
    // base URI.
    virtual void loadPage(const std::string& body, const WebSnapshot& look, const std::string& pageIDScript) = 0;
    // The next load goes into a new web process, without a report of the old
    // one's end; the page shown stays on screen until the new one is drawn.
    virtual void renewWebProcess() = 0;
    // The next renewal is due: its web process may start now, on a page of
    // `look` awaiting its article, so that the next page does not wait for
    // it; `body`, the article shown, is laid out there out of sight.
    virtual void prepareWebProcess(const WebSnapshot& look, const std::string& body) = 0;
    // Moves to the web process started ahead once its waiting page of `theme`
    // has loaded, for the next article to go into that page in place; the
    // look that page was made with, or nothing when there is no such page.
    // The page shown stays on screen until the new one is drawn.
    virtual std::optional<WebSnapshot> takePreparedWebProcess(const std::string& theme) = 0;
    // Runs `step` on the main thread after the current event.
    virtual void post(std::function<void()> step) = 0;
    // The folder images may be served from ("" for none).
    virtual void authorizeImageRoot(const std::filesystem::path& root) = 0;
    // The path of the document the window shows now, if any.
    virtual std::optional<std::string> shownDocumentPath() const = 0;
    virtual void copyPlainText(const std::string& text) = 0;
    virtual void openInBrowser(const std::string& uri) = 0;
    virtual void recordCodeCopied() = 0;
};

} // namespace tolm::reader
