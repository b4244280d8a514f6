#include "Reader/ReadingPageCoordinator.hpp"

#include "Platform/UUIDText.hpp"
#include "Reader/PageScript.hpp"
#include "Reader/PageShell.hpp"

#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>

namespace tolm::reader {
namespace {

constexpr char kLoadedPageID[] = "document.readyState === 'complete' ? window.tolmmarkdownPageID : ''";

// Articles one web process shows before the next document gets a new one.
// The engine keeps most of what a page allocated: over 100 documents of 30 KB
// its process grew from 300 to 700 MB, and a new page in the same process gave
// nothing back. A new process costs about a second once in this many switches.
constexpr int kArticlesPerWebProcess = 10;

// A find count from the page: a whole number within range, else 0.
std::int64_t findCount(const ScriptResult& result)
{
    const double* number = std::get_if<double>(&result);
    if (number == nullptr || !std::isfinite(*number) || *number < 0 ||
        *number > static_cast<double>(std::numeric_limits<std::int32_t>::max())) {
        return 0;
    }
    return static_cast<std::int64_t>(*number);
}

} // namespace

ReadingPageCoordinator::ReadingPageCoordinator(ReadingPageHost& host, EdgeScroller& surface, ReadingPageRequest request)
    : host_(host)
    , surface_(surface)
    , parent_(std::move(request))
{
    // An old token never causes a copy.
    appliedCopyPageToken_ = parent_.copyPageToken;
}

ReadingPageCoordinator::PageState ReadingPageCoordinator::state() const
{
    if (pendingReplacement_) {
        return PageState::replacing;
    }
    if (pageReady_) {
        return PageState::ready;
    }
    if (!pageID_.empty()) {
        return PageState::loading;
    }
    return loadedGeneration_ ? PageState::failed : PageState::none;
}

void ReadingPageCoordinator::update(ReadingPageRequest request)
{
    parent_ = std::move(request);
    host_.authorizeImageRoot(parent_.snapshot.rootPath);
    const bool newGeneration = loadedGeneration_ != parent_.snapshot.generation;
    // The theme is the shell's own; an article goes into a shell whose
    // scripts have run, and once this process has shown its share, into the
    // page made ahead in the next one, else into a new page there.
    const bool processWorn = articlesInProcess_ >= kArticlesPerWebProcess;
    if (loadedTheme_ != parent_.snapshot.theme ||
        (newGeneration && (!shellReady_ || (processWorn && !moveToPreparedProcess())))) {
        renewProcess_ = newGeneration && processWorn;
        replacePage();
        return;
    }
    const StyleKey style = parent_.snapshot.style();
    if (appliedStyle_ != style) {
        appliedStyle_ = style;
        host_.evaluate(pageScript::setStyle(style), {});
    }
    if (newGeneration) {
        replaceArticle();
        return;
    }
    if (parent_.scrollToken != appliedToken_) {
        appliedToken_ = parent_.scrollToken;
        if (parent_.pendingHeading) {
            host_.evaluate(pageScript::scrollTo(*parent_.pendingHeading, false), {});
        }
    }
    // A loading page has no find function and would answer 0 for the current
    // request; the find runs once the page is ready.
    if (pageReady_ && parent_.findToken != appliedFindToken_) {
        appliedFindToken_ = parent_.findToken;
        runFind();
    }
    if (pageReady_ && parent_.copyPageToken != appliedCopyPageToken_) {
        copyPage();
    }
}

void ReadingPageCoordinator::clearPage()
{
    activeNavigation_.reset();
    pageReady_ = false;
    shellReady_ = false;
    pageID_.clear();
    loadedDocumentPath_.reset();
    viewerAcceptedPageID_.clear();
}

void ReadingPageCoordinator::replacePage()
{
    ReplacementKey key{parent_.snapshot.generation, parent_.snapshot.theme, host_.shownDocumentPath()};
    if (pendingReplacement_ == key) {
        return;
    }
    const std::uint64_t serial = ++replacementSerial_;
    pendingReplacement_ = key;
    const bool pageShown = !pageID_.empty();
    clearPage();
    surface_.bindPage({});
    announceViewerClosed(serial);
    if (!pageShown) {
        commitReplacement(serial, key, parent_.bodyHTML);
        return;
    }
    host_.evaluate(pageScript::disposeViewer(), [this, serial, key, body = parent_.bodyHTML](const ScriptResult&) {
        commitReplacement(serial, key, body);
    });
}

bool ReadingPageCoordinator::moveToPreparedProcess()
{
    const std::optional<WebSnapshot> look = host_.takePreparedWebProcess(parent_.snapshot.theme);
    if (!look) {
        return false;
    }
    // The new page has the look it was made with; the article goes in next.
    appliedStyle_ = look->style();
    articlesInProcess_ = 0;
    return true;
}

void ReadingPageCoordinator::replaceArticle()
{
    // One call does it all: the page closes its viewer, takes the article
    // and the new id, loads the libraries it lacks and scrolls; nothing
    // waits for a round trip before it.
    const std::uint64_t serial = ++replacementSerial_;
    const ReplacementKey key{parent_.snapshot.generation, parent_.snapshot.theme, host_.shownDocumentPath()};
    activeNavigation_.reset();
    pageReady_ = false;
    viewerAcceptedPageID_.clear();
    pageID_ = platform::randomUUIDText();
    loadedGeneration_ = key.generation;
    loadedDocumentPath_ = key.documentPath;
    ++articlesInProcess_;
    showing(key, parent_.bodyHTML);
    surface_.bindPage(pageID_);
    announceViewerClosed(serial);
    host_.evaluate(pageScript::replaceArticle(pageID_, shownBody_, pageLibraries(shownBody_), scrollScript(true)),
                   [this, serial](const ScriptResult& replaced) {
                       if (replacementSerial_ != serial) {
                           return;
                       }
                       const bool* done = std::get_if<bool>(&replaced);
                       if (done != nullptr && *done) {
                           pageReady(true);
                           return;
                       }
                       // A page that could not take the article is loaded anew.
                       shellReady_ = false;
                       loadedGeneration_.reset();
                       replacePage();
                   });
}

void ReadingPageCoordinator::showing(const ReplacementKey& key, std::string body)
{
    if (shownKey_ != key) {
        reloadedAfterCrash_ = false;
    }
    shownKey_ = key;
    shownBody_ = std::move(body);
}

std::string ReadingPageCoordinator::scrollScript(bool afterLoad) const
{
    if (parent_.pendingHeading) {
        return pageScript::scrollTo(*parent_.pendingHeading, afterLoad);
    }
    return pageScript::restoreScroll(parent_.pendingFraction.value_or(0));
}

void ReadingPageCoordinator::commitReplacement(std::uint64_t serial, const ReplacementKey& key, std::string body)
{
    if (replacementSerial_ != serial || pendingReplacement_ != key) {
        return;
    }
    pageID_ = platform::randomUUIDText();
    loadedGeneration_ = key.generation;
    loadedTheme_ = key.theme;
    appliedStyle_ = parent_.snapshot.style(); // the shell carries it
    loadedDocumentPath_ = key.documentPath;
    viewerAcceptedPageID_.clear();
    pendingReplacement_.reset();
    showing(key, std::move(body));
    surface_.bindPage(pageID_);
    activeNavigation_ = ++navigationSerial_;
    expectingOwnLoad_ = true;
    WebSnapshot look = parent_.snapshot;
    look.generation = key.generation;
    look.theme = key.theme;
    if (renewProcess_) {
        renewProcess_ = false;
        articlesInProcess_ = 0;
        host_.renewWebProcess();
    }
    ++articlesInProcess_;
    host_.loadPage(shownBody_, look, pageScript::pageIDAssignment(pageID_));
}

void ReadingPageCoordinator::closeViewer()
{
    surface_.setMermaidViewerPresented(false);
    if (parent_.onMermaidViewerPhase) {
        parent_.onMermaidViewerPhase(MermaidViewerPhase::closed);
    }
}

void ReadingPageCoordinator::announceViewerClosed(std::uint64_t serial)
{
    closeViewer();
    host_.post([this, serial] {
        if (replacementSerial_ == serial && viewerAcceptedPageID_.empty()) {
            closeViewer();
        }
    });
}

void ReadingPageCoordinator::loadFinished()
{
    if (!activeNavigation_ || pageID_.empty()) {
        return;
    }
    // A load that a newer one replaced may still report its events after
    // the newer load began: only the page carrying the current id counts,
    // once it has loaded whole (its scripts have run).
    const std::uint64_t navigation = *activeNavigation_;
    host_.evaluate(kLoadedPageID, [this, navigation](const ScriptResult& id) {
        const std::string* text = std::get_if<std::string>(&id);
        if (activeNavigation_ == navigation && text != nullptr && *text == pageID_) {
            pageReady(false);
        }
    });
}

void ReadingPageCoordinator::pageReady(bool scrolled)
{
    activeNavigation_.reset();
    shellReady_ = true;
    surface_.activateBridge(pageID_);
    if (!scrolled) {
        host_.evaluate(scrollScript(true), {});
    }
    appliedFindToken_ = parent_.findToken;
    ++findSerial_;
    findRunning_ = false;
    findWaiting_ = false;
    runFind();
    pageReady_ = true;
    if (parent_.copyPageToken != appliedCopyPageToken_) {
        copyPage();
    }
    if (articlesInProcess_ >= kArticlesPerWebProcess) {
        // The next document goes into a new process: it starts while this one is read.
        host_.prepareWebProcess(parent_.snapshot, shownBody_);
    }
}

void ReadingPageCoordinator::loadFailed(bool cancelled)
{
    // A load cancelled by a newer one was superseded, not failed.
    if (cancelled || !activeNavigation_) {
        return;
    }
    clearPage();
    surface_.bindPage({});
    announceViewerClosed(replacementSerial_);
}

void ReadingPageCoordinator::webProcessTerminated()
{
    articlesInProcess_ = 0;
    if (!shownKey_ || pendingReplacement_ || reloadedAfterCrash_) {
        clearPage();
        surface_.bindPage({});
        return;
    }
    reloadedAfterCrash_ = true;
    clearPage();
    const std::uint64_t serial = ++replacementSerial_;
    pendingReplacement_ = shownKey_;
    surface_.bindPage({});
    announceViewerClosed(serial);
    commitReplacement(serial, *shownKey_, shownBody_);
}

void ReadingPageCoordinator::cancelPage()
{
    ++replacementSerial_;
    pendingReplacement_.reset();
    clearPage();
    surface_.bindPage({});
    announceViewerClosed(replacementSerial_);
    host_.evaluate(pageScript::disposeViewer(), {});
}

void ReadingPageCoordinator::runFind()
{
    // On a long page a find takes a while, and a query typed letter by
    // letter would queue a find for every prefix: while one runs, only the
    // latest request waits.
    if (findRunning_) {
        findWaiting_ = true;
        return;
    }
    findRunning_ = true;
    const std::uint64_t serial = findSerial_;
    const std::int64_t token = parent_.findToken;
    const std::string query = parent_.findQuery;
    host_.evaluate(pageScript::find(query, parent_.findIndex), [this, serial, token, query](const ScriptResult& result) {
        const std::int64_t count = findCount(result);
        host_.post([this, count, token, query] {
            if (parent_.onFindCount) {
                parent_.onFindCount(count, token, query);
            }
        });
        if (serial == findSerial_) {
            findRunning_ = false;
            if (std::exchange(findWaiting_, false) && pageReady_) {
                runFind();
            }
        }
    });
}

void ReadingPageCoordinator::copyPage()
{
    appliedCopyPageToken_ = parent_.copyPageToken;
    const std::int64_t generation = parent_.snapshot.generation;
    const std::int64_t token = appliedCopyPageToken_;
    host_.evaluate(pageScript::plainText("page"), [this, generation, token](const ScriptResult& result) {
        const std::string* text = std::get_if<std::string>(&result);
        if (text == nullptr) {
            return;
        }
        host_.post([this, generation, token, copied = *text] {
            if (parent_.snapshot.generation == generation && appliedCopyPageToken_ == token) {
                host_.copyPlainText(copied);
            }
        });
    });
}

void ReadingPageCoordinator::copySelection()
{
    const std::int64_t generation = parent_.snapshot.generation;
    host_.evaluate(pageScript::plainText("selection"), [this, generation](const ScriptResult& result) {
        const std::string* text = std::get_if<std::string>(&result);
        if (text == nullptr) {
            return;
        }
        host_.post([this, generation, copied = *text] {
            if (parent_.snapshot.generation == generation) {
                host_.copyPlainText(copied);
            }
        });
    });
}

void ReadingPageCoordinator::receiveMessage(const nlohmann::json& body)
{
    const auto message =
        PageMessage::accept(body, PageIdentity{pageID_, loadedDocumentPath_, host_.shownDocumentPath()});
    if (message) {
        dispatch(*message);
    }
}

void ReadingPageCoordinator::dispatch(const PageMessage& message)
{
    if (const auto* scroll = std::get_if<PageMessage::NativeScroll>(&message.kind)) {
        surface_.applyMetrics(pageID_, scroll->metrics);
    } else if (const auto* fraction = std::get_if<PageMessage::Scroll>(&message.kind)) {
        if (parent_.onScroll) {
            parent_.onScroll(fraction->fraction);
        }
    } else if (const auto* heading = std::get_if<PageMessage::Heading>(&message.kind)) {
        if (parent_.onHeading) {
            parent_.onHeading(heading->id);
        }
    } else if (std::holds_alternative<PageMessage::MermaidError>(message.kind)) {
        if (parent_.onMermaidError) {
            parent_.onMermaidError();
        }
    } else if (const auto* viewer = std::get_if<PageMessage::MermaidViewer>(&message.kind)) {
        viewerAcceptedPageID_ = pageID_;
        surface_.setMermaidViewerPresented(viewer->phase != MermaidViewerPhase::closed);
        if (parent_.onMermaidViewerPhase) {
            parent_.onMermaidViewerPhase(viewer->phase);
        }
    } else if (const auto* code = std::get_if<PageMessage::CopyCode>(&message.kind)) {
        host_.copyPlainText(code->text);
        host_.recordCodeCopied();
    }
}

NavigationDecision ReadingPageCoordinator::decideNavigation(const std::optional<std::string>& uri, NavigationKind kind,
                                                            const std::string& currentURI)
{
    if (kind == NavigationKind::ownLoad) {
        kind = expectingOwnLoad_ ? NavigationKind::ownLoad : NavigationKind::linkOrOther;
        expectingOwnLoad_ = false;
    }
    const NavigationDecision decision = reader::decideNavigation({uri, kind, currentURI});
    if (decision == NavigationDecision::openInApp && parent_.onNavigate) {
        parent_.onNavigate(*uri);
    } else if (decision == NavigationDecision::openInBrowser) {
        host_.openInBrowser(*uri);
    }
    return decision;
}

} // namespace tolm::reader
