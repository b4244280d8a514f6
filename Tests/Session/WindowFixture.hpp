/*
 * Puts together a main window for tests, with fakes in place of the display, the folders, the
 * clipboard and the usage services. openWindow starts the services if no test has done so, then
 * builds the session, the commands and the startup in that order, because the later ones are given
 * references to the earlier ones. What windows share, such as the scheduler and the stores,
 * belongs to the fixture, while the fakes of one window live in its Window. Loads wait as queued
 * jobs until finishLoads or the test itself runs them.
 */
#pragma once

#include "Support/TemporaryFolder.hpp"
#include "Session/SessionStartup.hpp"
#include "Session/WindowCommands.hpp"
#include "Session/WorkspaceSession.hpp"
#include "Support/FakeDocumentWatching.hpp"
#include "Support/FakeFolderServices.hpp"
#include "Support/FakeTextClipboard.hpp"
#include "Support/FakeUsageMonitor.hpp"
#include "Support/FakeUsageRecorder.hpp"
#include "Support/FakeWindowDisplay.hpp"
#include "Support/FakeWindowFolders.hpp"
#include "Support/ManualScheduler.hpp"
#include "Support/ServicesFixture.hpp"

#include <memory>
#include <string>
#include <vector>

namespace tolm::session {

// One main window as the application puts it together: the process's
// services, a session on their stores, the window's start and commands over
// fake folders and a fake display, and a manual scheduler.
class WindowFixture : public tolm::test::ServicesFixture {
protected:
    // Members are destroyed in reverse order, so the startup goes first, then the commands, then
    // the fakes they were built with, and the session last.
    struct Window {
        std::unique_ptr<WorkspaceSession> session;
        // Does not own the fake: the session receives it as a unique_ptr, and this stays null
        // until the session calls the factory set in openWindow.
        test::FakeUsageMonitor* monitor = nullptr;
        test::FakeFolderServices* folderServices = nullptr;
        test::FakeWindowFolders folders;
        test::FakeWindowDisplay display;
        std::unique_ptr<WindowCommands> commands;
        std::unique_ptr<SessionStartup> startup;
    };

    void SetUp() override
    {
        ServicesFixture::SetUp();
        // Reads sampleFolder at the time of the call, so a test may set it after SetUp. Calls that
        // end in notFound are counted too.
        samplePreparation = [this]() -> tl::expected<std::filesystem::path, rendering::DocumentLoadError> {
            ++samplePreparations;
            if (!sampleFolder) {
                return tl::unexpected(rendering::DocumentLoadError::notFound());
            }
            return *sampleFolder;
        };
        helpLookup = [this] { return helpDocument; };
    }

    void TearDown() override
    {
        // The sessions were built on the stores of the services, so the windows must go before the
        // base class tears down.
        windows.clear();
        ServicesFixture::TearDown();
    }

    // The services as the program made them, with these launch arguments.
    void launch(std::vector<const char*> arguments = {}) { services = makeServices(std::move(arguments)); }

    // The returned reference stays valid when more windows are opened: the vector holds pointers,
    // so its growth moves those and not the windows.
    Window& openWindow()
    {
        // A test that needs launch arguments must call launch before its first window, or the
        // services start here with none.
        if (!services) {
            launch();
        }
        auto window = std::make_unique<Window>();
        Window& made = *window;
        made.session = std::make_unique<WorkspaceSession>(SessionServices{
            .preferences = services->preferences(),
            .readingPositions = services->readingPositions(),
            .recents = services->recents(),
            .scheduler = scheduler,
            .usage = usage,
            .clipboard = clipboard,
            .makeUsageMonitor = [&made](WorkspaceSession&) { return keep(made.monitor); },
            .makeFolderServices = [&made](WorkspaceSession&) { return keep(made.folderServices); },
            .makeDocumentWatching = [](WorkspaceSession&) { return std::make_unique<test::FakeDocumentWatching>(); },
        });
        made.commands = std::make_unique<WindowCommands>(*made.session, made.folders, made.display, helpLookup);
        made.startup = std::make_unique<SessionStartup>(*made.session, *services, made.folders, *made.commands,
                                                        samplePreparation);
        // A request for another window is recorded and opens nothing.
        made.session->openAdditional.set([this](const std::filesystem::path& url) { newWindowURLs.push_back(url); });
        windows.push_back(std::move(window));
        return made;
    }

    // Lets every load finish, after the services have read the app URLs
    // whose opens start loads.
    void finishLoads()
    {
        servicesScheduler.runAllBackgroundJobs();
        scheduler.runAllBackgroundJobs();
    }

    std::optional<std::filesystem::path> shownDocument(const Window& window) const
    {
        const auto& document = window.session->document.get();
        return document ? std::optional(document->url) : std::nullopt;
    }

    tolm::test::TemporaryFolder files;
    std::unique_ptr<services::AppServices> services;
    test::ManualScheduler scheduler;
    test::FakeUsageRecorder usage;
    test::FakeTextClipboard clipboard;
    std::vector<std::unique_ptr<Window>> windows;
    std::vector<std::filesystem::path> newWindowURLs;

    // While this is empty, preparing the sample fails with notFound.
    std::optional<std::filesystem::path> sampleFolder;
    int samplePreparations = 0;
    SessionStartup::SamplePreparation samplePreparation;
    std::optional<std::filesystem::path> helpDocument;
    WindowCommands::HelpLookup helpLookup;

private:
    // Gives the new fake away and leaves its address in pointer, which is valid for as long as the
    // receiver keeps the fake.
    template <typename Fake>
    static std::unique_ptr<Fake> keep(Fake*& pointer)
    {
        auto fake = std::make_unique<Fake>();
        pointer = fake.get();
        return fake;
    }
};

} // namespace tolm::session
