#pragma once

#include "Platform/GObjectPtr.hpp"
#include "Platform/LifetimeGuard.hpp"
#include "Platform/MainContext.hpp"
#include "Platform/ScopedConnection.hpp"
#include "Platform/ScopedSignalHandler.hpp"
#include "Reader/EdgeScroller.hpp"
#include "Reader/Gtk/PageExporter.hpp"
#include "Reader/ReadingPageCoordinator.hpp"
#include "Reader/ReadingPageHost.hpp"
#include "Reader/ReadingViewEnvironment.hpp"

#include <gtk/gtk.h>
#include <webkit/webkit.h>

#include <memory>
#include <optional>
#include <vector>

namespace tolm::reader {

// The reading view: a WebKit view of the reading page under a native edge
// scroller. It only wires WebKit and GTK to the page coordinator and the
// edge scroller model. A page put into a new web process goes into a new web
// view over the old one, which stays until the new page is drawn; that view
// and its process are made ahead, while the last page in the old one is read.
class ReadingWebView final : private ReadingPageHost, private EdgeScrollerHost {
public:
    ReadingWebView(ReadingViewEnvironment& environment, ReadingPageRequest request);
    ~ReadingWebView() override;
    ReadingWebView(const ReadingWebView&) = delete;
    ReadingWebView& operator=(const ReadingWebView&) = delete;

    void update(ReadingPageRequest request);

    // The surface to put into a layout (named "reader-surface").
    GtkWidget* widget() const { return surface_.get(); }
    // The view of the current page.
    WebKitWebView* webView() const { return engine_.view.get(); }
    GtkWidget* edgeScroller() const { return scrollbar_; }
    // The part of the edge scroller that reports clicks and drags.
    GtkWidget* edgeScrollerRange() const { return range_; }
    ReadingPageCoordinator& coordinator() { return *coordinator_; }
    const EdgeScroller& scrollerModel() const { return scroller_; }
    // The web process made ahead for the next renewal: none, on its way, or
    // up on its waiting page.
    enum class NextWebProcess { none, starting, ready };
    NextWebProcess nextWebProcess() const;
    void copySelection() { coordinator_->copySelection(); }
    // The page's printing and PDF export, for the window's session to hold weakly.
    std::shared_ptr<session::RenderedPageExporting> pageExporter() const { return exporter_; }

private:
    // ReadingPageHost and EdgeScrollerHost
    void evaluate(const std::string& script, std::function<void(const ScriptResult&)> done) override;
    void loadPage(const std::string& body, const WebSnapshot& look, const std::string& pageIDScript) override;
    void renewWebProcess() override;
    void prepareWebProcess(const WebSnapshot& look, const std::string& body) override;
    std::optional<WebSnapshot> takePreparedWebProcess(const std::string& theme) override;
    void post(std::function<void()> step) override;
    void authorizeImageRoot(const std::filesystem::path& root) override;
    std::optional<std::string> shownDocumentPath() const override;
    void copyPlainText(const std::string& text) override;
    void openInBrowser(const std::string& uri) override;
    void recordCodeCopied() override;
    void scrollerChanged() override;
    void scheduleFade(std::chrono::milliseconds delay) override;
    void cancelFade() override;
    void fadeOut() override;

    struct QueuedLoad {
        std::string html;
        std::string pageIDScript;
    };

    // A web view with a content manager of its own: its own web process.
    struct Engine {
        platform::GObjectPtr<WebKitWebView> view;
        platform::GObjectPtr<WebKitUserContentManager> contentManager;
        std::vector<platform::ScopedSignalHandler> handlers;
    };

    void startLoad(const std::string& html, const std::string& pageIDScript);
    void loadStarted();
    void loadEnded();
    void startQueuedLoad();
    Engine buildWebView();
    Engine createEngine() const;
    void connect(Engine& engine);
    Engine nextEngine();
    void startSpare(const WebSnapshot& look, const std::string& body);
    void dropSpare();
    void silence(Engine& engine);
    void release(Engine& engine);
    void showWhenDrawn();
    void watchForDrawnPage();
    void retireOldView();
    void buildScroller();
    void applyOverlayStyle();
    void fadeStep();

    ReadingViewEnvironment& environment_;
    platform::GObjectPtr<GCancellable> cancellable_{g_cancellable_new()};
    platform::GObjectPtr<GtkWidget> surface_;
    // One cell under the scroller (named "reader-pages"): the web views, the
    // current one over a view going and under a view made ahead.
    GtkWidget* stage_ = nullptr;
    std::filesystem::path imageRoot_;
    GtkWidget* scrollbar_ = nullptr;
    GtkWidget* range_ = nullptr;
    GtkAdjustment* adjustment_ = nullptr;
    platform::MainContextScheduler scheduler_;
    platform::ScheduledTask fade_;
    platform::ScheduledTask spareDue_;
    std::vector<platform::ScheduledTask> posted_;
    platform::ScopedConnection overlaySetting_;
    bool loading_ = false;
    bool loadStarted_ = false;
    std::optional<QueuedLoad> queuedLoad_;
    bool awaitingDrawnPage_ = false;
    EdgeScroller scroller_{*this};
    std::unique_ptr<ReadingPageCoordinator> coordinator_;
    std::shared_ptr<PageExporter> exporter_ = std::make_shared<PageExporter>(*this);
    platform::GObjectPtr<GSimpleAction> copyAction_;
    // Last, so they go first: their callbacks use everything above. The old
    // view stays on screen until the current one has drawn its page.
    Engine engine_;
    std::optional<Engine> retiring_;
    // The next renewal's view, its process started on a page awaiting its article.
    enum class SpareStage { requested, started, loaded, ended };
    std::optional<Engine> spare_;
    SpareStage spareStage_ = SpareStage::requested;
    WebSnapshot spareLook_;
    std::vector<platform::ScopedSignalHandler> handlers_;
    platform::LifetimeGuard lifetime_;
};

} // namespace tolm::reader
