/*
 * Assembles a document window around a session host and keeps it in step with the session's
 * observables. The constructor builds the panels, overlays and command actions in dependency
 * order, then the follow methods connect observers that update the file panel, outline, reading
 * page and title. The session host is told of the first mapping, each hide and each change of
 * active state, while close requests go through the session's document saving first. Teardown runs
 * in a set order, because the widgets and handlers refer to the session that the host owns.
 */
#include "App/Gtk/MainWindow.hpp"

#include "App/Gtk/FileDropOverlay.hpp"
#include "App/Gtk/FilePanelView.hpp"
#include "App/Gtk/OnboardingSheet.hpp"
#include "App/Gtk/UpdateBannerSlot.hpp"
#include "App/Gtk/WindowAlerts.hpp"
#include "App/Gtk/WindowCommandActions.hpp"
#include "App/Gtk/WindowToolbar.hpp"
#include "App/Gtk/WindowVisibility.hpp"
#include "App/OutlineInspector.hpp"
#include "App/WindowTitle.hpp"
#include "Reader/ExportedHTMLPage.hpp"
#include "Reader/Gtk/OutlinePanel.hpp"
#include "Reader/Gtk/ReaderScreen.hpp"
#include "Reader/Gtk/ReadingWebView.hpp"
#include "Reader/Gtk/ScrollSettling.hpp"
#include "Services/AppServices.hpp"
#include "Services/Gtk/WindowAppearance.hpp"
#include "Session/DocumentSaving.hpp"
#include "Session/FolderListing.hpp"
#include "Session/FolderSearch.hpp"
#include "Session/ReadingPosition.hpp"
#include "Session/SidebarState.hpp"
#include "UsageMonitor/UsageMonitor.hpp"
#include "Workspace/Gtk/SidebarView.hpp"
#include "Workspace/Gtk/WorkspaceSearchPanel.hpp"

#include <adwaita.h>
#include <gdk/gdkkeysyms.h>
#include <gtkmm/separator.h>
#include <gtkmm/settings.h>
#include <gtkmm/shortcutcontroller.h>

#include <utility>

namespace tolm::app {
namespace {

// Without default settings, as when there is no display, this answers false and animations count
// as on.
bool animationsOff()
{
    const auto settings = Gtk::Settings::get_default();
    return settings && !settings->property_gtk_enable_animations().get_value();
}

// Alt+Left and Alt+Right go back and forward, as they do across the desktop,
// except in a text field or the editor, which keep them for moving by words.
Glib::RefPtr<Gtk::ShortcutController> historyKeys()
{
    auto controller = Gtk::ShortcutController::create();
    // Capture lets the shortcut see the key before the focused widget inside the area does.
    // Returning false from the callback passes the key on, which is how text fields keep it.
    controller->set_propagation_phase(Gtk::PropagationPhase::CAPTURE);
    for (const auto& [key, action] : {std::pair{GDK_KEY_Left, "win.back"}, std::pair{GDK_KEY_Right, "win.forward"}}) {
        controller->add_shortcut(Gtk::Shortcut::create(
            Gtk::KeyvalTrigger::create(key, Gdk::ModifierType::ALT_MASK),
            Gtk::CallbackAction::create([action](Gtk::Widget& area, const Glib::VariantBase&) {
                auto* window = dynamic_cast<Gtk::Window*>(area.get_root());
                const Gtk::Widget* focus = window != nullptr ? window->get_focus() : nullptr;
                if (focus != nullptr && (GTK_IS_EDITABLE(focus->gobj()) || GTK_IS_TEXT_VIEW(focus->gobj()))) {
                    return false;
                }
                return area.activate_action(action);
            })));
    }
    return controller;
}

} // namespace

// The host is made first because the command parts, reading environment, screen actions and
// exports are all initialized from its session or commands. Members are initialized in declaration
// order, so moving a declaration in the header can make one of them read the host before it
// exists.
MainWindow::MainWindow(services::AppServices& services, WindowSharedParts parts, services::AppDelegate& delegate,
                       screens::SettingsViewSettings& viewSettings, ApplicationHooks hooks)
    : delegate_(delegate)
    , hooks_(std::move(hooks))
    , host_(std::make_unique<SessionHost>(services, parts, display_))
    , commandParts_(MenuCommandParts::of(host_->session()))
    , exports_(host_->session(), exportPanels_, &reader::exportedHTMLPage)
{
    set_name("browser");
    set_default_size(kDefaultWidth, kDefaultHeight);
    // Closed, the window hides and its owner frees it on a later turn, views
    // before session; destroyed by GTK instead, it would stay behind half gone.
    set_hide_on_close(true);

    auto& session = host_->session();
    toolbar_ = std::make_unique<WindowToolbar>(WindowToolbarParts::of(session), host_->commands(), display_,
                                               services.preferences(), hooks_.menu);
    set_titlebar(toolbar_->headerBar());
    onboardingActions_ = std::make_unique<OnboardingActions>(session.deferredOpens, host_->startup(), host_->commands());
    content_.set_size_request(kMinimumWidth, kMinimumHeight);
    content_.add_css_class("main-canvas");
    // The callback only switches the observable off; the panel's visibility then follows through
    // the handler in followFilePanel, as it does for any other change of showSidebar.
    filePanelLayout_ = std::make_unique<FilePanelLayout>(
        parts.scheduler, [this] { host_->session().sidebarState().showSidebar.set(false); });
    filePanel_ = Gtk::make_managed<FilePanelView>(*filePanelLayout_, content_,
                                                  [this] { return host_->commands().canToggleSidebar(); });
    filePanel_->column().setChild(*Gtk::make_managed<workspace::SidebarView>(workspace::SidebarParts::of(session)));
    content_.append(*filePanel_);
    readerScreen_ = std::make_unique<reader::ReaderScreen>(
        reader::ReaderParts::of(session), services.appearanceMonitor(), readingEnvironment_, screenActions_);
    readerScreen_->set_hexpand(true);
    readerScreen_->set_vexpand(true);
    // Put on the reader screen and not on the window, so the keys act only while the focus is
    // inside the reading area.
    readerScreen_->add_controller(historyKeys());
    content_.append(*readerScreen_);
    outlineColumn_.set_name("outline-column");
    outlineColumn_.add_css_class("outline-column");
    outlineColumn_.set_size_request(kOutlineColumnWidth, -1);
    outlineColumn_.set_hexpand(false);
    // Its edge line, as the file panel's divider has one.
    outlineColumn_.append(*Gtk::make_managed<Gtk::Separator>(Gtk::Orientation::VERTICAL));
    auto* outline = Gtk::make_managed<reader::OutlinePanel>(session.document, session.readingPosition(),
                                                            session.internalLinks(), session.services().scheduler);
    outline->set_hexpand(true);
    outlineColumn_.append(*outline);
    content_.append(outlineColumn_);
    overlay_.set_child(content_);
    updateBanner_ = Gtk::make_managed<UpdateBannerSlot>(services.updates(), session.alert);
    overlay_.add_overlay(*updateBanner_);
    // Added after the update banner, so it is drawn above it.
    dropOverlay_ = Gtk::make_managed<FileDropOverlay>(overlay_, session.itemOpener());
    overlay_.add_overlay(*dropOverlay_);
    set_child(overlay_);
    appearance_ = std::make_unique<services::WindowAppearance>(services.preferences(), services.appearanceMonitor(),
                                                               overlay_);
    alerts_ = std::make_unique<WindowAlerts>(session.alert, session.document, session.recentItems(),
                                             session.documentSaving(), GTK_WINDOW(gobj()));
    workspaceSearch_ = std::make_unique<workspace::WorkspaceSearchPanel>(session.folderSearch(), *this);
    onboarding_ = std::make_unique<OnboardingSheet>(*this, session.showOnboarding, session.services().scheduler,
                                                    *onboardingActions_, viewSettings, services.analytics(),
                                                    hooks_.openSettings);

    // Reading time counts only while the window is in front of the user.
    visibility_ = std::make_unique<WindowVisibility>(*this, parts.applicationIsActive, parts.applicationActiveChanged,
                                                     [this](bool visible) {
                                                         host_->usageMonitor().setSurfaceVisible(visible);
                                                     });
    commandActions_ = std::make_unique<WindowCommandActions>(
        *this, commandParts_,
        WindowCommandActions::Hooks{
            .focused = [this] { return focusedWindow(); },
            .closeWindow = [this] { close(); },
            .titlesChanged =
                [this] {
                    // An inactive window stays quiet about its titles; when it becomes active, the
                    // is-active handler below reports its commands anyway.
                    if (is_active()) {
                        hooks_.commandsChanged();
                    }
                },
        });
    followFilePanel();
    followOutline();
    followReadingView();
    followDocumentForTitle();
    // A window is mapped again each time it is shown after being hidden, so appeared() itself
    // guards against a second start.
    connections_.push_back(signal_map().connect([this] { appeared(); }));
    connections_.push_back(signal_hide().connect([this] { host_->disappear(); }));
    connections_.push_back(property_is_active().signal_changed().connect([this] {
        host_->keyWindowChanged(is_active());
        hooks_.commandsChanged();
    }));
    // A window with unsaved edits asks first; "Don't Save" or a good save closes it.
    connections_.push_back(signal_close_request().connect(
        [this] {
            // Returning true stops the close and leaves the window open. Returning false lets
            // GTK's default handler run, which hides the window because hide-on-close is set. The
            // handler is connected to run before that default.
            if (!host_->session().documentSaving().requestClose()) {
                return true;
            }
            // Hidden next: an editor scroll still animating must end first.
            reader::settleScrolling(*this);
            return false;
        },
        false));
    // Goes through close(), so a close asked for by the session passes the same close-request
    // handler as the title bar's button.
    session.closeWindow.set([this] { close(); });
}

MainWindow::~MainWindow()
{
    // Out of the window, the widget tree is freed with the members that hold
    // it, before the session they observe; left in, its views would outlive
    // the session until the window itself goes.
    unset_child();
    // The handlers capture this and use the parts reset below, so they are disconnected before any
    // of those parts goes.
    connections_.clear();
    visibility_.reset();
    commandActions_.reset();
    // The session's parts outlive the window's widgets only as long as this.
    onboarding_.reset();
    workspaceSearch_.reset();
    alerts_.reset();
    // The screen is owned by a unique_ptr but also sits in the box as a child, so it is taken out
    // of its parent before it is deleted.
    content_.remove(*readerScreen_);
    readerScreen_.reset();
}

// Builds a fresh value on each call. It holds pointers into the host and to the exports, so it
// must not be kept beyond the window's life; the animation setting is only a snapshot.
FocusedWindow MainWindow::focusedWindow()
{
    return {commandParts_, &host_->commands(), &host_->folders(), &host_->services(),
            host_->sidebarCommandState(), &exports_, animationsOff()};
}

bool MainWindow::isFilePanelVisible() const
{
    const auto& session = host_->session();
    if (session.focusMode.get()) {
        return false;
    }
    // When the sidebar cannot be toggled the panel stays visible even if showSidebar is false;
    // that flag decides only where toggling is possible.
    return !host_->commands().canToggleSidebar() || session.sidebarState().showSidebar.get();
}

void MainWindow::followFilePanel()
{
    // One generic handler serves observables of different value types. It ignores the value it is
    // given and works out the answer again from the session, so the order in which they change
    // does not matter.
    const auto visibilityMayHaveChanged = [this](const auto&) {
        auto& session = host_->session();
        // In focus mode the column is no part of the window at all.
        filePanel_->set_visible(!session.focusMode.get());
        const bool shown = isFilePanelVisible();
        // Changes that leave the answer the same, such as another folder in the list, must not
        // start the animation again.
        if (shown != filePanelShown_) {
            filePanelShown_ = shown;
            filePanelLayout_->animate(shown, animationsOff());
        }
    };
    auto& s = host_->session();
    connections_.push_back(s.focusMode.signalChanged().connect(visibilityMayHaveChanged));
    connections_.push_back(s.sidebarState().showSidebar.signalChanged().connect(visibilityMayHaveChanged));
    connections_.push_back(s.folderListing().isSingleFile.signalChanged().connect(visibilityMayHaveChanged));
    connections_.push_back(s.folderListing().folders.signalChanged().connect(visibilityMayHaveChanged));
    // The document observable also signals changes that keep the same file, so the last URL is
    // remembered in the handler. Going from none to a.md, then to an edited a.md, then to b.md
    // tells the layout twice: for the first a.md and for b.md.
    connections_.push_back(s.document.signalChanged().connect([this, last = std::optional<std::filesystem::path>()](
                                                                  const auto& document) mutable {
        const auto url = document ? std::optional(document->url) : std::nullopt;
        if (url != last) {
            last = url;
            filePanelLayout_->documentChanged(isFilePanelVisible());
        }
    }));
}

void MainWindow::followOutline()
{
    auto& s = host_->session();
    // The argument is ignored and visibility is computed from the observables themselves, which is
    // why the first call can pass any value.
    const auto follow = [this, &s](const auto&) {
        outlineColumn_.set_visible(isOutlineInspectorPresented(s.document, s.readingPosition(), s.focusMode));
    };
    connections_.push_back(s.focusMode.signalChanged().connect(follow));
    connections_.push_back(s.readingPosition().showOutline.signalChanged().connect(follow));
    connections_.push_back(s.document.signalChanged().connect(follow));
    follow(true);
}

void MainWindow::followReadingView()
{
    firstInput_ = Gtk::EventControllerLegacy::create();
    firstInput_->set_propagation_phase(Gtk::PropagationPhase::CAPTURE);
    firstInput_->signal_event().connect(
        [this](const Glib::RefPtr<const Gdk::Event>& event) {
            const auto type = event->get_event_type();
            // The flag stays set once a key, button or touch press is seen; pointer motion and
            // scrolling do not count. The handler returns false, so it only watches and the event
            // goes on to its target.
            readerPlacedKeyboard_ = readerPlacedKeyboard_ || type == Gdk::Event::Type::KEY_PRESS ||
                                    type == Gdk::Event::Type::BUTTON_PRESS || type == Gdk::Event::Type::TOUCH_BEGIN;
            return false;
        },
        false);
    add_controller(firstInput_);
    // Printing and export reach whichever page the reader shows now.
    const auto follow = [this] {
        auto* view = readerScreen_->readingWebView();
        // Cleared when no page is shown, so the session does not keep the exporter of a page that
        // has gone.
        host_->session().renderedPageExporter = view != nullptr ? view->pageExporter() : nullptr;
        // The first page takes the keyboard, as a document viewer's does, so
        // that Page Down and the arrows scroll it.
        if (view != nullptr && firstInput_) {
            remove_controller(firstInput_);
            firstInput_.reset();
            if (!readerPlacedKeyboard_) {
                gtk_widget_grab_focus(GTK_WIDGET(view->webView()));
            }
        }
        // Comes after the exporter is replaced, so the refreshed commands see the current page.
        if (commandActions_) {
            commandActions_->refresh();
        }
    };
    connections_.push_back(readerScreen_->signalReadingViewChanged().connect(follow));
    // Covers a page that is already there, for which no change signal would come.
    follow();
}

// The first call by hand sets the title before any document change; an empty optional is passed on
// too, so windowTitle also has to name a window without a document.
void MainWindow::followDocumentForTitle()
{
    const auto follow = [this](const std::optional<session::OpenDocument>& document) {
        set_title(windowTitle(document));
    };
    connections_.push_back(host_->session().document.signalChanged().connect(follow));
    follow(host_->session().document.get());
}

void MainWindow::appeared()
{
    if (appeared_) {
        return;
    }
    appeared_ = true;
    // Takes the starting visibility as the baseline that followFilePanel compares with, and hands
    // it to the layout through appear() instead of animate().
    filePanelShown_ = isFilePanelVisible();
    filePanelLayout_->appear(filePanelShown_);
    host_->appear(delegate_, [this](const std::filesystem::path& url) {
        // The URL is queued before the window is asked for, since openWindow carries no argument
        // and the new window has to find it in the services.
        host_->services().enqueueAdditionalURL(url);
        hooks_.openWindow();
    });
}

} // namespace tolm::app
