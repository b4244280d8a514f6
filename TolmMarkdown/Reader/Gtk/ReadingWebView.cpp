#include "Reader/Gtk/ReadingWebView.hpp"

#include "Platform/BundleResources.hpp"
#include "Reader/AssetScheme.hpp"
#include "Reader/Gtk/AssetSchemeHandler.hpp"
#include "Reader/Gtk/StartupProbe.hpp"
#include "Reader/Gtk/WidgetPixels.hpp"
#include "Reader/PageShell.hpp"

#include <gtkmm/settings.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <optional>

namespace tolm::reader {
namespace {

constexpr char kHandlerName[] = "tolmmarkdown";
// Steps of the scroller's fade-out, 0.2 s in all.
constexpr int kFadeSteps = 10;
constexpr std::chrono::milliseconds kFadeStep{20};
// Resolves once the page has drawn two frames of its own.
constexpr char kPageDrawn[] =
    "await new Promise((drawn) => requestAnimationFrame(() => requestAnimationFrame(drawn))); return true;";
// The side, in pixels, of the square looked at to tell whether a view shows its page.
constexpr float kProbeSide = 8;
// How long a new view's page may take to reach the screen before the old view
// goes all the same, in microseconds of frame time.
constexpr std::chrono::microseconds kDrawnPageWait{2'000'000};
// A web process made ahead starts this long after it is asked for: its launch
// holds the main loop for tens of milliseconds, which the page just shown
// should not wait for.
constexpr std::chrono::milliseconds kSpareDelay{1000};
// How far one wheel step over the scroller moves the page, in the page's lines.
constexpr double kLinesPerWheelStep = 3;
constexpr double kPixelsPerLine = 40;

ScriptResult scriptResult(JSCValue* value)
{
    if (value == nullptr) {
        return {};
    }
    if (jsc_value_is_boolean(value)) {
        return jsc_value_to_boolean(value) != FALSE;
    }
    if (jsc_value_is_number(value)) {
        return jsc_value_to_double(value);
    }
    if (jsc_value_is_string(value)) {
        char* text = jsc_value_to_string(value);
        std::string result = text != nullptr ? text : "";
        g_free(text);
        return result;
    }
    return {};
}

// Runs `script` in `view`, as the body of an async function when
// `asyncFunction` (its promise awaited); `done`, when given, gets the result
// unless `cancellable` was cancelled meanwhile: a cancelled call's answer is dropped.
void runScript(WebKitWebView* view, const std::string& script, bool asyncFunction, GCancellable* cancellable,
               std::function<void(const ScriptResult&)> done)
{
    struct Call {
        platform::GObjectPtr<GCancellable> cancellable;
        bool asyncFunction;
        std::function<void(const ScriptResult&)> done;
    };
    auto* call = new Call{platform::GObjectPtr<GCancellable>::retained(cancellable), asyncFunction, std::move(done)};
    const GAsyncReadyCallback finish = [](GObject* source, GAsyncResult* result, gpointer data) {
        const std::unique_ptr<Call> finished(static_cast<Call*>(data));
        auto* webView = WEBKIT_WEB_VIEW(source);
        const platform::GObjectPtr<JSCValue> value{
            finished->asyncFunction ? webkit_web_view_call_async_javascript_function_finish(webView, result, nullptr)
                                    : webkit_web_view_evaluate_javascript_finish(webView, result, nullptr)};
        if (!g_cancellable_is_cancelled(finished->cancellable.get()) && finished->done) {
            finished->done(scriptResult(value.get()));
        }
    };
    const auto length = static_cast<gssize>(script.size());
    if (asyncFunction) {
        webkit_web_view_call_async_javascript_function(view, script.c_str(), length, nullptr, nullptr, nullptr,
                                                       cancellable, finish, call);
    } else {
        webkit_web_view_evaluate_javascript(view, script.c_str(), length, nullptr, nullptr, cancellable, finish, call);
    }
}

// Whether `view` shows a page: its own background is clear, and a page
// paints one everywhere, so a few pixels in its middle tell.
bool drawsPage(GtkWidget* view)
{
    const auto middle =
        GRAPHENE_RECT_INIT((static_cast<float>(gtk_widget_get_width(view)) - kProbeSide) / 2,
                           (static_cast<float>(gtk_widget_get_height(view)) - kProbeSide) / 2, kProbeSide, kProbeSide);
    return std::ranges::any_of(widgetPixels(view, middle), [](std::uint32_t pixel) { return (pixel >> 24) != 0; });
}

// Whether the pointer, the keyboard and assistive technologies reach `view`.
void setReachable(GtkWidget* view, bool reachable)
{
    gtk_widget_set_can_target(view, reachable ? TRUE : FALSE);
    gtk_widget_set_can_focus(view, reachable ? TRUE : FALSE);
    gtk_accessible_update_state(GTK_ACCESSIBLE(view), GTK_ACCESSIBLE_STATE_HIDDEN, reachable ? FALSE : TRUE, -1);
}

bool animationsEnabled()
{
    gboolean enabled = TRUE;
    g_object_get(gtk_settings_get_default(), "gtk-enable-animations", &enabled, nullptr);
    return enabled != FALSE;
}

NavigationKind navigationKind(WebKitPolicyDecisionType type, WebKitNavigationAction* action)
{
    if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
        return NavigationKind::newWindow;
    }
    switch (webkit_navigation_action_get_navigation_type(action)) {
    case WEBKIT_NAVIGATION_TYPE_RELOAD:
        return NavigationKind::reload;
    case WEBKIT_NAVIGATION_TYPE_BACK_FORWARD:
        return NavigationKind::backForward;
    case WEBKIT_NAVIGATION_TYPE_OTHER:
        return NavigationKind::ownLoad;
    default:
        return NavigationKind::linkOrOther;
    }
}

// Under the start-up benchmark the first page's load and its settling are
// reported, then the program quits.
void reportFirstPageForStartupProbe(WebKitWebView* view)
{
    static bool reported = false;
    if (!startupProbe::requested() || reported) {
        return;
    }
    reported = true;
    startupProbe::reportLoadedAndStill(view, [] {
        if (GApplication* application = g_application_get_default()) {
            g_application_quit(application);
        }
    });
}

} // namespace

ReadingWebView::ReadingWebView(ReadingViewEnvironment& environment, ReadingPageRequest request)
    : environment_(environment)
{
    surface_.reset(GTK_WIDGET(g_object_ref_sink(gtk_overlay_new())));
    gtk_widget_set_name(surface_.get(), "reader-surface");
    stage_ = gtk_grid_new();
    gtk_widget_set_name(stage_, "reader-pages");
    gtk_overlay_set_child(GTK_OVERLAY(surface_.get()), stage_);
    engine_ = buildWebView();
    gtk_grid_attach(GTK_GRID(stage_), GTK_WIDGET(engine_.view.get()), 0, 0, 1, 1);
    buildScroller();
    ReadingPageHost& host = *this;
    coordinator_ = std::make_unique<ReadingPageCoordinator>(host, scroller_, request);
    update(std::move(request));
}

ReadingWebView::~ReadingWebView()
{
    exporter_->detach();
    coordinator_->cancelPage();
    scroller_.bindPage({});
    posted_.clear();
    g_cancellable_cancel(cancellable_.get());
    // The web view and the scroller may outlive this view in a layout that still holds them.
    handlers_.clear();
    if (retiring_) {
        release(*retiring_);
    }
    dropSpare();
    release(engine_);
}

ReadingWebView::Engine ReadingWebView::buildWebView()
{
    Engine engine = createEngine();
    connect(engine);
    return engine;
}

ReadingWebView::Engine ReadingWebView::createEngine() const
{
    Engine engine;
    engine.contentManager.reset(webkit_user_content_manager_new());
    WebKitUserContentManager* contentManager = engine.contentManager.get();
    webkit_user_content_manager_register_script_message_handler(contentManager, kHandlerName, nullptr);

    const platform::GObjectPtr<WebKitNetworkSession> session{webkit_network_session_new_ephemeral()};
    const platform::GObjectPtr<WebKitSettings> settings{webkit_settings_new()};
    webkit_settings_set_enable_javascript(settings.get(), TRUE);
    webkit_settings_set_javascript_can_open_windows_automatically(settings.get(), FALSE);
    webkit_settings_set_enable_back_forward_navigation_gestures(settings.get(), FALSE);
    webkit_settings_set_enable_developer_extras(settings.get(), FALSE);
    engine.view.reset(WEBKIT_WEB_VIEW(g_object_ref_sink(
        g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", readingWebContext(), "network-session", session.get(),
                     "user-content-manager", contentManager, "settings", settings.get(), nullptr))));
    WebKitWebView* webView = engine.view.get();
    gtk_widget_set_name(GTK_WIDGET(webView), "reader-web-view");
    gtk_widget_set_hexpand(GTK_WIDGET(webView), TRUE);
    gtk_widget_set_vexpand(GTK_WIDGET(webView), TRUE);
    const GdkRGBA clear{0, 0, 0, 0};
    webkit_web_view_set_background_color(webView, &clear);
    return engine;
}

void ReadingWebView::connect(Engine& engine)
{
    WebKitWebView* webView = engine.view.get();
    reader::authorizeImageRoot(webView, imageRoot_);
    engine.handlers.push_back(platform::ScopedSignalHandler::connect(
        engine.contentManager.get(), "script-message-received::tolmmarkdown",
        G_CALLBACK(+[](WebKitUserContentManager*, JSCValue* value, gpointer self) {
            char* json = jsc_value_to_json(value, 0);
            if (json != nullptr) {
                const auto body = nlohmann::json::parse(json, nullptr, false);
                g_free(json);
                static_cast<ReadingWebView*>(self)->coordinator_->receiveMessage(body);
            }
        }),
        this));
    engine.handlers.push_back(platform::ScopedSignalHandler::connect(
        webView, "load-changed", G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent event, gpointer self) {
            auto* view = static_cast<ReadingWebView*>(self);
            if (event == WEBKIT_LOAD_STARTED) {
                view->loadStarted();
            } else if (event == WEBKIT_LOAD_FINISHED) {
                view->loadEnded();
            }
        }),
        this));
    engine.handlers.push_back(platform::ScopedSignalHandler::connect(
        webView, "load-failed",
        G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent, char*, GError* error, gpointer self) -> gboolean {
            static_cast<ReadingWebView*>(self)->coordinator_->loadFailed(
                g_error_matches(error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED));
            return TRUE; // no error page: a failed page stays empty
        }),
        this));
    engine.handlers.push_back(platform::ScopedSignalHandler::connect(
        webView, "web-process-terminated",
        G_CALLBACK(+[](WebKitWebView*, WebKitWebProcessTerminationReason reason, gpointer self) {
            // The coordinator decides what to load again; a page
            // held back carries an id it no longer waits for.
            auto* view = static_cast<ReadingWebView*>(self);
            view->loading_ = false;
            view->loadStarted_ = false;
            view->queuedLoad_.reset();
            if (reason != WEBKIT_WEB_PROCESS_TERMINATED_BY_API) {
                view->coordinator_->webProcessTerminated();
            }
        }),
        this));
    engine.handlers.push_back(platform::ScopedSignalHandler::connect(
        webView, "decide-policy",
        G_CALLBACK(+[](WebKitWebView* view, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                       gpointer self) -> gboolean {
            if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) {
                return FALSE;
            }
            WebKitNavigationAction* action =
                webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
            const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
            const char* current = webkit_web_view_get_uri(view);
            const NavigationDecision answer = static_cast<ReadingWebView*>(self)->coordinator_->decideNavigation(
                uri != nullptr ? std::optional<std::string>(uri) : std::nullopt, navigationKind(type, action),
                current != nullptr ? current : "");
            if (answer == NavigationDecision::allow) {
                webkit_policy_decision_use(decision);
            } else {
                webkit_policy_decision_ignore(decision);
            }
            return TRUE;
        }),
        this));

    // The page's menu offers Copy (as plain text), Copy Link Address and Select All only.
    if (!copyAction_) {
        copyAction_.reset(g_simple_action_new("copy-plain-text", nullptr));
        handlers_.push_back(platform::ScopedSignalHandler::connect(
            copyAction_.get(), "activate", G_CALLBACK(+[](GSimpleAction*, GVariant*, gpointer self) {
                static_cast<ReadingWebView*>(self)->copySelection();
            }),
            this));
    }
    engine.handlers.push_back(platform::ScopedSignalHandler::connect(
        webView, "context-menu",
        G_CALLBACK(+[](WebKitWebView*, WebKitContextMenu* menu, WebKitHitTestResult*, gpointer self) -> gboolean {
            GSimpleAction* action = static_cast<ReadingWebView*>(self)->copyAction_.get();
            const guint count = webkit_context_menu_get_n_items(menu);
            for (guint index = count; index-- > 0;) {
                WebKitContextMenuItem* item = webkit_context_menu_get_item_at_position(menu, index);
                const WebKitContextMenuAction stock = webkit_context_menu_item_get_stock_action(item);
                if (stock == WEBKIT_CONTEXT_MENU_ACTION_COPY) {
                    webkit_context_menu_remove(menu, item);
                    webkit_context_menu_insert(
                        menu, webkit_context_menu_item_new_from_gaction(G_ACTION(action), "Copy", nullptr),
                        static_cast<gint>(index));
                } else if (stock != WEBKIT_CONTEXT_MENU_ACTION_COPY_LINK_TO_CLIPBOARD &&
                           stock != WEBKIT_CONTEXT_MENU_ACTION_SELECT_ALL) {
                    webkit_context_menu_remove(menu, item);
                }
            }
            return webkit_context_menu_get_n_items(menu) == 0;
        }),
        this));

    // The controller belongs to the web view, which may outlive this view: the
    // shortcut holds a guarded copy command, freed with the shortcut.
    auto copy = lifetime_.guard([this] { copySelection(); });
    using Copy = decltype(copy);
    GtkEventController* keys = gtk_shortcut_controller_new();
    gtk_event_controller_set_propagation_phase(keys, GTK_PHASE_CAPTURE);
    gtk_shortcut_controller_add_shortcut(
        GTK_SHORTCUT_CONTROLLER(keys),
        gtk_shortcut_new(gtk_keyval_trigger_new(GDK_KEY_c, GDK_CONTROL_MASK),
                         gtk_callback_action_new(
                             +[](GtkWidget*, GVariant*, gpointer command) -> gboolean {
                                 (*static_cast<Copy*>(command))();
                                 return TRUE;
                             },
                             new Copy(std::move(copy)),
                             +[](gpointer command) { delete static_cast<Copy*>(command); })));
    gtk_widget_add_controller(GTK_WIDGET(webView), keys);
}

ReadingWebView::NextWebProcess ReadingWebView::nextWebProcess() const
{
    if (!spare_ || spareStage_ == SpareStage::ended) {
        return NextWebProcess::none;
    }
    return spareStage_ == SpareStage::loaded ? NextWebProcess::ready : NextWebProcess::starting;
}

ReadingWebView::Engine ReadingWebView::nextEngine()
{
    spareDue_.cancel();
    if (nextWebProcess() == NextWebProcess::none) {
        dropSpare();
        return buildWebView();
    }
    Engine engine = std::move(*spare_);
    spare_.reset();
    engine.handlers.clear();
    connect(engine);
    return engine;
}

void ReadingWebView::prepareWebProcess(const WebSnapshot& look, const std::string& body)
{
    if (!spare_ && !spareDue_) {
        spareDue_ = scheduler_.postAfter(kSpareDelay, [this, look, body] { startSpare(look, body); });
    }
}

std::optional<WebSnapshot> ReadingWebView::takePreparedWebProcess(const std::string& theme)
{
    if (nextWebProcess() != NextWebProcess::ready || spareLook_.theme != theme) {
        return std::nullopt;
    }
    const WebSnapshot look = spareLook_;
    renewWebProcess();
    // No load ends in the new view: it shows itself once the article the
    // coordinator puts in next is drawn.
    post([this] { showWhenDrawn(); });
    return look;
}

void ReadingWebView::startSpare(const WebSnapshot& look, const std::string& body)
{
    spare_ = createEngine();
    spareStage_ = SpareStage::requested;
    spareLook_ = look;
    WebKitWebView* view = spare_->view.get();
    // Over the page shown, see-through and out of reach: a view put in the
    // window only when its page is wanted takes a few frames more to draw it.
    setReachable(GTK_WIDGET(view), false);
    gtk_grid_attach(GTK_GRID(stage_), GTK_WIDGET(view), 0, 0, 1, 1);
    spare_->handlers.push_back(platform::ScopedSignalHandler::connect(
        view, "load-changed", G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent event, gpointer self) {
            auto& stage = static_cast<ReadingWebView*>(self)->spareStage_;
            if (event == WEBKIT_LOAD_STARTED) {
                stage = SpareStage::started;
            } else if (event == WEBKIT_LOAD_FINISHED) {
                stage = SpareStage::loaded;
            }
        }),
        this));
    spare_->handlers.push_back(platform::ScopedSignalHandler::connect(
        view, "web-process-terminated",
        G_CALLBACK(+[](WebKitWebView*, WebKitWebProcessTerminationReason, gpointer self) {
            static_cast<ReadingWebView*>(self)->spareStage_ = SpareStage::ended;
        }),
        this));
    const std::string html = awaitingPageHTML(body, look, pageLanguage(), platform::readerStylesheet());
    webkit_web_view_load_html(view, html.c_str(), std::string(kPageBaseURI).c_str());
}

void ReadingWebView::dropSpare()
{
    if (!spare_) {
        return;
    }
    release(*spare_);
    gtk_grid_remove(GTK_GRID(stage_), GTK_WIDGET(spare_->view.get()));
    webkit_web_view_terminate_web_process(spare_->view.get());
    spare_.reset();
}

void ReadingWebView::silence(Engine& engine)
{
    // Nothing it says counts any more, and no click or key reaches its page.
    engine.handlers.clear();
    engine.handlers.push_back(
        platform::ScopedSignalHandler::connect(engine.view.get(), "decide-policy",
                                               G_CALLBACK(+[](WebKitWebView*, WebKitPolicyDecision* decision,
                                                              WebKitPolicyDecisionType type, gpointer) -> gboolean {
                                                   if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) {
                                                       return FALSE;
                                                   }
                                                   webkit_policy_decision_ignore(decision);
                                                   return TRUE;
                                               }),
                                               nullptr));
    gtk_widget_set_can_target(GTK_WIDGET(engine.view.get()), FALSE);
}

void ReadingWebView::release(Engine& engine)
{
    engine.handlers.clear();
    webkit_user_content_manager_unregister_script_message_handler(engine.contentManager.get(), kHandlerName, nullptr);
}

void ReadingWebView::buildScroller()
{
    adjustment_ = gtk_adjustment_new(0, 0, 1, 0.01, 0.1, 1);
    scrollbar_ = gtk_scrollbar_new(GTK_ORIENTATION_VERTICAL, adjustment_);
    gtk_widget_set_name(scrollbar_, "reader-edge-scroller");
    gtk_accessible_update_property(GTK_ACCESSIBLE(scrollbar_), GTK_ACCESSIBLE_PROPERTY_LABEL, "Document scroll bar",
                                   -1);
    gtk_widget_set_halign(scrollbar_, GTK_ALIGN_END);
    gtk_widget_set_valign(scrollbar_, GTK_ALIGN_FILL);
    gtk_widget_set_focusable(scrollbar_, FALSE);
    gtk_widget_set_visible(scrollbar_, FALSE);
    gtk_overlay_add_overlay(GTK_OVERLAY(surface_.get()), scrollbar_);

    // GTK 4's scroll bar holds a range that reports the user's clicks and drags.
    for (GtkWidget* child = gtk_widget_get_first_child(scrollbar_); child != nullptr;
         child = gtk_widget_get_next_sibling(child)) {
        if (GTK_IS_RANGE(child)) {
            range_ = child;
        }
    }
    handlers_.push_back(platform::ScopedSignalHandler::connect(
        range_, "change-value",
        G_CALLBACK(+[](GtkRange*, GtkScrollType scroll, double value, gpointer data) -> gboolean {
            auto* self = static_cast<ReadingWebView*>(data);
            switch (scroll) {
            case GTK_SCROLL_STEP_BACKWARD:
            case GTK_SCROLL_STEP_UP:
                self->scroller_.scrollBy("line", -1);
                return TRUE;
            case GTK_SCROLL_STEP_FORWARD:
            case GTK_SCROLL_STEP_DOWN:
                self->scroller_.scrollBy("line", 1);
                return TRUE;
            case GTK_SCROLL_PAGE_BACKWARD:
            case GTK_SCROLL_PAGE_UP:
                self->scroller_.scrollBy("page", -1);
                return TRUE;
            case GTK_SCROLL_PAGE_FORWARD:
            case GTK_SCROLL_PAGE_DOWN:
                self->scroller_.scrollBy("page", 1);
                return TRUE;
            default: {
                // A drag or a jump: the knob follows the pointer, the page follows the knob.
                const double range = 1 - gtk_adjustment_get_page_size(self->adjustment_);
                self->scroller_.scrollToFraction(range > 0 ? std::clamp(value / range, 0.0, 1.0) : 0);
                return FALSE;
            }
            }
        }),
        this));

    // The knob is held from a press on the scroller until its release.
    GtkEventController* presses = gtk_event_controller_legacy_new();
    gtk_event_controller_set_propagation_phase(presses, GTK_PHASE_CAPTURE);
    handlers_.push_back(platform::ScopedSignalHandler::connect(
        presses, "event", G_CALLBACK(+[](GtkEventControllerLegacy*, GdkEvent* event, gpointer self) {
            const GdkEventType type = gdk_event_get_event_type(event);
            if (type == GDK_BUTTON_PRESS || type == GDK_BUTTON_RELEASE) {
                static_cast<ReadingWebView*>(self)->scroller_.trackingChanged(type == GDK_BUTTON_PRESS);
            }
            return FALSE;
        }),
        this));
    gtk_widget_add_controller(scrollbar_, presses);

    // GTK cannot hand an event to another widget, so the wheel over the
    // scroller becomes line commands to the page.
    GtkEventController* wheel = gtk_event_controller_scroll_new(GTK_EVENT_CONTROLLER_SCROLL_VERTICAL);
    gtk_event_controller_set_propagation_phase(wheel, GTK_PHASE_CAPTURE);
    handlers_.push_back(platform::ScopedSignalHandler::connect(
        wheel, "scroll",
        G_CALLBACK(+[](GtkEventControllerScroll* controller, double, double dy, gpointer self) -> gboolean {
            const bool pixels = gtk_event_controller_scroll_get_unit(controller) == GDK_SCROLL_UNIT_SURFACE;
            static_cast<ReadingWebView*>(self)->scroller_.scrollBy("line", pixels ? dy / kPixelsPerLine
                                                                                  : dy * kLinesPerWheelStep);
            return TRUE;
        }),
        this));
    gtk_widget_add_controller(scrollbar_, wheel);

    GtkEventController* motion = gtk_event_controller_motion_new();
    gtk_event_controller_set_propagation_phase(motion, GTK_PHASE_CAPTURE);
    handlers_.push_back(platform::ScopedSignalHandler::connect(
        motion, "motion", G_CALLBACK(+[](GtkEventControllerMotion*, double x, double, gpointer data) {
            auto* self = static_cast<ReadingWebView*>(data);
            const double width = gtk_widget_get_width(self->surface_.get());
            self->scroller_.pointerAtEdgeChanged(x >= width - EdgeScroller::kEdgeStrip);
        }),
        this));
    handlers_.push_back(platform::ScopedSignalHandler::connect(
        motion, "leave", G_CALLBACK(+[](GtkEventControllerMotion*, gpointer self) {
            static_cast<ReadingWebView*>(self)->scroller_.pointerAtEdgeChanged(false);
        }),
        this));
    gtk_widget_add_controller(surface_.get(), motion);

    if (g_object_class_find_property(G_OBJECT_GET_CLASS(gtk_settings_get_default()), "gtk-overlay-scrolling")) {
        overlaySetting_ = Gtk::Settings::get_default()->connect_property_changed("gtk-overlay-scrolling",
                                                                                 [this] { applyOverlayStyle(); });
    }
    applyOverlayStyle();
}

void ReadingWebView::applyOverlayStyle()
{
    gboolean overlay = TRUE;
    if (overlaySetting_.connected()) {
        g_object_get(gtk_settings_get_default(), "gtk-overlay-scrolling", &overlay, nullptr);
    }
    scroller_.setOverlayStyle(overlay != FALSE);
}

void ReadingWebView::update(ReadingPageRequest request)
{
    coordinator_->update(std::move(request));
}

void ReadingWebView::evaluate(const std::string& script, std::function<void(const ScriptResult&)> done)
{
    runScript(webView(), script, false, cancellable_.get(), std::move(done));
}

void ReadingWebView::loadPage(const std::string& body, const WebSnapshot& look, const std::string& pageIDScript)
{
    std::string html = pageHTML(body, look, pageLanguage(), platform::readerStylesheet(), PageScrollBar::native);
    // The page-id script is injected into every document that starts after it
    // is set, so a replaced load that has not started its document yet would
    // carry the new id and pass for the new page. One load at a time: a newer
    // page waits for the running load to stop, and only the newest waits.
    if (loading_) {
        queuedLoad_ = QueuedLoad{std::move(html), pageIDScript};
        // Stopping a load WebKit has not started yet drops it without any
        // finish, so a load is stopped only once it has started.
        if (loadStarted_) {
            webkit_web_view_stop_loading(webView());
        }
        return;
    }
    startLoad(html, pageIDScript);
}

void ReadingWebView::renewWebProcess()
{
    // A web process keeps most of what its pages allocated: a new one comes
    // with a new view. That goes over the old one, which shows through it (its
    // background is clear) until its page is drawn: a view under another one
    // was measured to draw nothing until it came to the top. A new view not
    // yet shown just goes.
    if (retiring_) {
        gtk_grid_remove(GTK_GRID(stage_), GTK_WIDGET(webView()));
        webkit_web_view_terminate_web_process(webView());
        release(engine_);
    } else {
        silence(engine_);
        retiring_ = std::move(engine_);
    }
    // A spare still loading its waiting page ends that load before the page starts.
    const bool spareLoading = nextWebProcess() == NextWebProcess::starting;
    loadStarted_ = spareLoading && spareStage_ == SpareStage::started;
    engine_ = nextEngine();
    if (gtk_widget_get_parent(GTK_WIDGET(webView())) == nullptr) {
        gtk_grid_attach(GTK_GRID(stage_), GTK_WIDGET(webView()), 0, 0, 1, 1);
    }
    setReachable(GTK_WIDGET(webView()), true);
    loading_ = spareLoading;
    queuedLoad_.reset();
    awaitingDrawnPage_ = false;
}

void ReadingWebView::showWhenDrawn()
{
    if (!retiring_ || awaitingDrawnPage_) {
        return;
    }
    awaitingDrawnPage_ = true;
    WebKitWebView* view = webView();
    runScript(view, kPageDrawn, true, cancellable_.get(), [this, view](const ScriptResult&) {
        if (view != webView()) {
            return;
        }
        awaitingDrawnPage_ = false;
        // A newer load on its way shows itself when it ends.
        const auto state = coordinator_->state();
        if (state != ReadingPageCoordinator::PageState::loading &&
            state != ReadingPageCoordinator::PageState::replacing) {
            watchForDrawnPage();
        }
    });
}

void ReadingWebView::watchForDrawnPage()
{
    // The page's frames reach the view some frames after the page drew them:
    // each frame of the window looks whether the new view shows its page yet.
    // A page that never does is shown after a while all the same.
    auto check = lifetime_.guard(
        [this, view = webView(), since = std::optional<gint64>()](gint64 frameTime, bool* again) mutable {
            if (view != webView() || !retiring_) {
                return;
            }
            since = since.value_or(frameTime);
            if (drawsPage(GTK_WIDGET(view)) || frameTime - *since > kDrawnPageWait.count()) {
                retireOldView();
                return;
            }
            *again = true;
        });
    using Check = decltype(check);
    gtk_widget_add_tick_callback(
        GTK_WIDGET(webView()),
        +[](GtkWidget*, GdkFrameClock* clock, gpointer data) -> gboolean {
            bool again = false;
            (*static_cast<Check*>(data))(gdk_frame_clock_get_frame_time(clock), &again);
            return again ? G_SOURCE_CONTINUE : G_SOURCE_REMOVE;
        },
        new Check(std::move(check)), +[](gpointer data) { delete static_cast<Check*>(data); });
}

void ReadingWebView::retireOldView()
{
    GtkWidget* old = GTK_WIDGET(retiring_->view.get());
    const bool focused = gtk_widget_has_focus(old) != FALSE;
    gtk_grid_remove(GTK_GRID(stage_), old);
    webkit_web_view_terminate_web_process(retiring_->view.get());
    release(*retiring_);
    retiring_.reset();
    if (focused) {
        gtk_widget_grab_focus(GTK_WIDGET(webView()));
    }
}

void ReadingWebView::loadStarted()
{
    loadStarted_ = true;
    if (queuedLoad_) {
        webkit_web_view_stop_loading(webView());
    }
}

void ReadingWebView::loadEnded()
{
    reportFirstPageForStartupProbe(webView());
    loading_ = false;
    loadStarted_ = false;
    coordinator_->loadFinished();
    startQueuedLoad();
    showWhenDrawn();
}

void ReadingWebView::startQueuedLoad()
{
    if (loading_ || !queuedLoad_) {
        return;
    }
    QueuedLoad load = std::move(*queuedLoad_);
    queuedLoad_.reset();
    startLoad(load.html, load.pageIDScript);
}

void ReadingWebView::startLoad(const std::string& html, const std::string& pageIDScript)
{
    loading_ = true;
    coordinator_->expectOwnLoad();
    WebKitUserContentManager* contentManager = engine_.contentManager.get();
    webkit_user_content_manager_remove_all_scripts(contentManager);
    WebKitUserScript* script = webkit_user_script_new(pageIDScript.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                      WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(contentManager, script);
    webkit_user_script_unref(script);
    webkit_web_view_load_html(webView(), html.c_str(), std::string(kPageBaseURI).c_str());
}

void ReadingWebView::post(std::function<void()> step)
{
    std::erase_if(posted_, [](const platform::ScheduledTask& task) { return !task; });
    posted_.push_back(scheduler_.post(std::move(step)));
}

void ReadingWebView::authorizeImageRoot(const std::filesystem::path& root)
{
    imageRoot_ = root;
    reader::authorizeImageRoot(webView(), root);
}

std::optional<std::string> ReadingWebView::shownDocumentPath() const
{
    return environment_.shownDocumentPath();
}

void ReadingWebView::copyPlainText(const std::string& text)
{
    gdk_clipboard_set_text(gtk_widget_get_clipboard(surface_.get()), text.c_str());
}

void ReadingWebView::openInBrowser(const std::string& uri)
{
    environment_.openInBrowser(uri);
}

void ReadingWebView::recordCodeCopied()
{
    environment_.recordCodeCopied();
}

void ReadingWebView::scrollerChanged()
{
    const EdgeScroller::Scroller& state = scroller_.scroller();
    gtk_adjustment_configure(adjustment_, state.value * (1 - state.proportion), 0, 1, 0.01,
                             std::max(state.proportion, 0.01), state.proportion);
    gtk_widget_set_sensitive(scrollbar_, state.enabled);
    gtk_widget_set_opacity(scrollbar_, state.opacity);
    gtk_widget_set_visible(scrollbar_, state.visible);
    int width = 0;
    if (scroller_.narrowsPage()) {
        gtk_widget_measure(scrollbar_, GTK_ORIENTATION_HORIZONTAL, -1, nullptr, &width, nullptr, nullptr);
    }
    gtk_widget_set_margin_end(stage_, width);
}

void ReadingWebView::scheduleFade(std::chrono::milliseconds delay)
{
    cancelFade();
    fade_ = scheduler_.postAfter(delay, [this] { scroller_.fadeDue(); });
}

void ReadingWebView::cancelFade()
{
    fade_.cancel();
}

void ReadingWebView::fadeOut()
{
    if (!animationsEnabled()) {
        scroller_.fadeOutFinished();
        return;
    }
    fadeStep();
}

void ReadingWebView::fadeStep()
{
    fade_ = scheduler_.postAfter(kFadeStep, [this] {
        const double opacity = gtk_widget_get_opacity(scrollbar_) - 1.0 / kFadeSteps;
        if (opacity > 0) {
            gtk_widget_set_opacity(scrollbar_, opacity);
            fadeStep();
            return;
        }
        scroller_.fadeOutFinished();
    });
}

} // namespace tolm::reader
