/*
 * Builds the shared services in dependency order and routes files and app URLs to the focused
 * session. Files go straight to a session that has started and otherwise wait in the launch list,
 * which a window empties with consumeLaunchURLs(). App URLs are parsed by a background worker, one
 * delivery at a time, and are opened back on the main thread only if the session can reach the
 * file. Callbacks given to other objects pass through the lifetime guard.
 */
#include "Services/AppServices.hpp"

#include "Services/AppURL.hpp"
#include "Usage/PostHogUsageTransport.hpp"
#include "Usage/UsageEnvironment.hpp"

#include <exception>

namespace tolm::services {
namespace {

std::unique_ptr<platform::DefaultsStore> chooseDefaults(bool uiTest)
{
    if (uiTest) {
        // Every UI-test process starts from empty settings of its own and
        // leaves the user's untouched.
        try {
            return platform::DefaultsStore::makeUITestSuite();
        } catch (const std::exception&) {
        }
    }
    return std::make_unique<platform::DefaultsStore>();
}

} // namespace

AppServices::AppServices(LaunchArguments arguments) : AppServices(std::move(arguments), Environment{}) {}

AppServices::AppServices(LaunchArguments arguments, Environment environment)
    : arguments_(std::move(arguments)),
      ownScheduler_(environment.scheduler != nullptr ? nullptr : std::make_unique<platform::MainContextScheduler>()),
      scheduler_(environment.scheduler != nullptr ? *environment.scheduler : *ownScheduler_)
{
    appearanceMonitor_ = environment.desktopAppearance
                             ? std::make_unique<AppearanceMonitor>(environment.desktopAppearance())
                             : std::make_unique<AppearanceMonitor>();
    updates_ = std::make_unique<UpdateService>(std::move(environment.makeUpdater));

    const bool uiTest = arguments_.uiTest;
    // The stores and the analytics are all built on this object, so it has to come first.
    defaults_ = chooseDefaults(uiTest);
    preferences_ = std::make_unique<PreferenceStore>(*defaults_);
    readingPositions_ = std::make_unique<ReadingPositionStore>(*defaults_);
    recents_ = std::make_unique<RecentStore>(*defaults_);
    if (arguments_.skipOnboarding) {
        preferences_->setHasCompletedOnboarding(true);
    }

    usage::UsageEnvironment usageEnvironment = usage::UsageEnvironment::current();
    std::shared_ptr<usage::UsageEventSink> sink;
    // In a UI test the sink stays null and the analytics are neither enabled nor told of the
    // launch, though the object exists so that analytics() can be called.
    if (!uiTest) {
        sink = environment.makeSink ? environment.makeSink(environment.bundle)
                                    : std::shared_ptr<usage::UsageEventSink>(
                                          usage::PostHogUsageTransport::create(environment.bundle, false));
    }
    analytics_ = std::make_unique<usage::UsageAnalytics>(*defaults_, std::move(usageEnvironment), environment.clock,
                                                         sink, scheduler_);

    updates_->configure(environment.bundle);

    // Installed after analytics_ is created, since the callback dereferences it.
    preferences_->setOnUsageAppearanceChange(lifetime_.guard([this](const std::string& key, const std::string& value) {
        analytics_->readingAppearanceChanged(key, value);
    }));

    if (!uiTest) {
        analytics_->setEnabled(true);
        // The sink is started with the installation's identifier before the launch event is
        // recorded.
        if (sink) {
            sink->start(analytics_->installationID());
        }
        analytics_->appLaunched();
    }
}

AppServices::~AppServices() = default;

std::vector<std::filesystem::path> AppServices::consumeLaunchURLs()
{
    // Takes a copy before emptying the list, then adds the delegate's pending files behind it, so
    // the earlier list keeps its place at the front. A second call returns nothing unless more
    // files have come.
    std::vector<std::filesystem::path> urls = launchURLs_.get();
    launchURLs_.set({});
    auto& pending = AppDelegate::pendingFileURLs();
    if (!pending.empty()) {
        urls.insert(urls.end(), pending.begin(), pending.end());
        pending.clear();
    }
    return urls;
}

// The list is copied, changed and put back whole, so that the change passes through the
// observable.
void AppServices::enqueueAdditionalURL(std::filesystem::path url)
{
    auto urls = additional_.get();
    urls.push_back(std::move(url));
    additional_.set(std::move(urls));
}

// Takes from the front, so URLs leave in the order enqueueAdditionalURL() added them; an empty
// list gives nothing and is not set again.
std::optional<std::filesystem::path> AppServices::dequeueAdditionalURL()
{
    if (additional_.get().empty()) {
        return std::nullopt;
    }
    auto urls = additional_.get();
    std::filesystem::path first = std::move(urls.front());
    urls.erase(urls.begin());
    additional_.set(std::move(urls));
    return first;
}

void AppServices::attach(AppDelegate& delegate)
{
    // The handlers go in before the kept files are taken, so whatever comes next is routed
    // directly.
    delegate.setHandler(lifetime_.guard(
        [this](const std::vector<std::filesystem::path>& urls) { receiveFileURLs(urls); }));
    delegate.setCustomHandler(lifetime_.guard([this](const std::vector<std::string>& urls) { receiveAppURLs(urls); }));
    auto& pending = AppDelegate::pendingFileURLs();
    if (!pending.empty()) {
        // The pending list is emptied before the files are routed, because routing can open them
        // at once, and a file still listed could then be taken a second time by
        // consumeLaunchURLs().
        const std::vector<std::filesystem::path> taken = std::move(pending);
        pending.clear();
        receiveFileURLs(taken);
    }
}

void AppServices::detach(const FocusedSession* session)
{
    // A window closing after another took the focus must not clear the other's session. An expired
    // session locks to null and so matches no live one.
    if (focusedSession_.get().lock().get() == session) {
        focusedSession_.assign({});
    }
}

std::shared_ptr<FocusedSession> AppServices::startedFocusedSession() const
{
    // The returned shared pointer keeps the session alive while the caller works with it.
    auto session = focusedSession_.get().lock();
    return session && session->didStart() ? session : nullptr;
}

void AppServices::receiveFileURLs(const std::vector<std::filesystem::path>& urls)
{
    if (const auto session = startedFocusedSession()) {
        session->openFromSystem(urls);
        return;
    }
    auto waiting = launchURLs_.get();
    waiting.insert(waiting.end(), urls.begin(), urls.end());
    launchURLs_.set(std::move(waiting));
}

void AppServices::receiveAppURLs(const std::vector<std::string>& urls)
{
    // Following the links of a named path may wait on a slow mount.
    waitingAppURLs_.push_back(urls);
    // While a worker is busy the new delivery just waits; the completion callback picks it up.
    if (!appURLReading_) {
        readNextAppURLs();
    }
}

void AppServices::readNextAppURLs()
{
    if (waitingAppURLs_.empty()) {
        return;
    }
    std::vector<std::string> urls = std::move(waitingAppURLs_.front());
    waitingAppURLs_.pop_front();
    // The worker gets its own copy of the texts and touches no member, so the queue needs no lock.
    // A URL that cannot be parsed stays as an empty entry.
    appURLReading_ = scheduler_.runInBackground(
        [urls = std::move(urls)] {
            std::vector<std::optional<std::filesystem::path>> files;
            files.reserve(urls.size());
            for (const auto& url : urls) {
                files.push_back(parseAppURL(url));
            }
            return files;
        },
        [this](const std::vector<std::optional<std::filesystem::path>>& files) {
            // These files are opened before the next delivery is started. With A and B waiting, B
            // is not even parsed until A's files have been handled.
            openAppURLFiles(files);
            readNextAppURLs();
        });
}

void AppServices::openAppURLFiles(const std::vector<std::optional<std::filesystem::path>>& files)
{
    for (const auto& file : files) {
        // Opening one URL may end the session's start; each URL asks again.
        const auto session = startedFocusedSession();
        if (!session) {
            // Without a started session the rest of this delivery is dropped, not kept as files
            // are in receiveFileURLs().
            return;
        }
        if (!file) {
            continue;
        }
        const auto folder = session->accessibleFolderContaining(*file);
        // A link opens a file only inside a folder the session already has access to, with that
        // access started; it cannot widen what the session reaches.
        if (!folder || !folder->scopeStarted) {
            continue;
        }
        session->openDocument(*file, "url_scheme");
    }
}

void AppServices::applicationDidBecomeActive()
{
    // A task still waiting to run covers this call as well.
    if (activation_) {
        return;
    }
    activation_ = scheduler_.post([this] {
        // The session is looked up when the task runs, so one that gains the focus after the
        // activation is still the one reported; with none, the mode is "empty".
        const auto session = focusedSession_.get().lock();
        analytics_->sessionStarted(session ? session->usageWorkspaceMode() : "empty", false);
    });
}

} // namespace tolm::services
