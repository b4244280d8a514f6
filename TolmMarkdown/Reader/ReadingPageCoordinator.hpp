#pragma once

#include "Reader/EdgeScroller.hpp"
#include "Reader/NavigationPolicy.hpp"
#include "Reader/PageMessage.hpp"
#include "Reader/ReadingPageHost.hpp"
#include "Reader/ReadingPageRequest.hpp"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace tolm::reader {

// The life of the pages of one reading view: a new page only for a new
// theme or when no page is loaded; a new generation replaces the loaded
// page's article in place, but every so often goes into a new page in a new
// web process; everything else is applied to the loaded page by
// script; the page's messages checked and dispatched; navigations decided.
class ReadingPageCoordinator {
public:
    ReadingPageCoordinator(ReadingPageHost& host, EdgeScroller& surface, ReadingPageRequest request);
    ReadingPageCoordinator(const ReadingPageCoordinator&) = delete;
    ReadingPageCoordinator& operator=(const ReadingPageCoordinator&) = delete;

    void update(ReadingPageRequest request);
    // The view goes away: forget the page.
    void cancelPage();

    // From the web view.
    void loadFinished();
    void loadFailed(bool cancelled);
    void webProcessTerminated();
    void receiveMessage(const nlohmann::json& body);
    // The host starts a load it was given now (it may hold one back while
    // another runs): the next navigation that is no link is that load.
    void expectOwnLoad() { expectingOwnLoad_ = true; }
    // `kind` ownLoad stands for any navigation the page did not start; only
    // the load this coordinator started is taken as its own.
    NavigationDecision decideNavigation(const std::optional<std::string>& uri, NavigationKind kind,
                                        const std::string& currentURI);
    // Copies the selection as plain text (the view's copy command).
    void copySelection();

    enum class PageState { none, replacing, loading, ready, failed };
    PageState state() const;
    const std::string& pageID() const { return pageID_; }
    const ReadingPageRequest& request() const { return parent_; }

private:
    struct ReplacementKey {
        std::int64_t generation = 0;
        std::string theme;
        std::optional<std::string> documentPath;
        bool operator==(const ReplacementKey&) const = default;
    };

    void replacePage();
    void replaceArticle();
    void commitReplacement(std::uint64_t serial, const ReplacementKey& key, std::string body);
    void showing(const ReplacementKey& key, std::string body);
    std::string scrollScript(bool afterLoad) const;
    void announceViewerClosed(std::uint64_t serial);
    void closeViewer();
    void clearPage();
    void pageReady(bool scrolled);
    // Moves the next article into the web process started ahead, when its
    // page is ready for it.
    bool moveToPreparedProcess();
    void runFind();
    void copyPage();
    void dispatch(const PageMessage& message);

    ReadingPageHost& host_;
    EdgeScroller& surface_;
    ReadingPageRequest parent_;
    std::optional<std::int64_t> loadedGeneration_;
    std::optional<std::string> loadedTheme_;
    std::optional<std::string> loadedDocumentPath_;
    std::string pageID_;
    std::optional<StyleKey> appliedStyle_;
    std::int64_t appliedToken_ = -1;
    std::int64_t appliedFindToken_ = -1;
    // One find runs in the page at a time; a new page or article starts
    // afresh (the serial tells a find of an earlier one).
    std::uint64_t findSerial_ = 0;
    bool findRunning_ = false;
    bool findWaiting_ = false;
    std::int64_t appliedCopyPageToken_ = 0;
    bool pageReady_ = false;
    // The loaded page has run its scripts and can take a new article.
    bool shellReady_ = false;
    std::optional<ReplacementKey> pendingReplacement_;
    std::uint64_t replacementSerial_ = 0;
    std::optional<std::uint64_t> activeNavigation_;
    std::uint64_t navigationSerial_ = 0;
    std::string viewerAcceptedPageID_;
    bool expectingOwnLoad_ = false;
    // What a crashed web process needs to show the page again, once.
    std::optional<ReplacementKey> shownKey_;
    std::string shownBody_;
    bool reloadedAfterCrash_ = false;
    // Pages and articles shown by the current web process; the next page's
    // load starts a new process when set.
    int articlesInProcess_ = 0;
    bool renewProcess_ = false;
};

} // namespace tolm::reader
