/*
 * Builds a WorkspaceSession for tests from stores over the fixture's defaults, a scheduler driven
 * by hand, and fake collaborators. SetUp creates the stores before the first session, because
 * makeSession dereferences them. The factories given to the session return a fake or, for folders
 * and watching, the real part when its flag is set, and leave a raw pointer to it for the test.
 * Background work waits in the scheduler until it is run, which openAndFinish and saveNow do for
 * their callers.
 */
#pragma once

#include "Session/DocumentOpener.hpp"
#include "Session/DocumentSaving.hpp"
#include "Support/TemporaryFolder.hpp"
#include "Services/PreferenceStore.hpp"
#include "Services/ReadingPositionStore.hpp"
#include "Services/RecentStore.hpp"
#include "Session/DiskChanges.hpp"
#include "Session/WorkspaceFolders.hpp"
#include "Session/WorkspaceSession.hpp"
#include "Support/DefaultsFixture.hpp"
#include "Support/FakeDocumentWatching.hpp"
#include "Support/FakeFolderServices.hpp"
#include "Support/FakeTextClipboard.hpp"
#include "Support/FakeUsageMonitor.hpp"
#include "Support/FakeUsageRecorder.hpp"
#include "Support/ManualScheduler.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tolm::session {

// A session over fresh stores, fake window parts and a manual scheduler;
// the fakes of the newest session made stay reachable through the raw
// pointers while it lives.
class SessionFixture : public tolm::test::DefaultsFixture {
protected:
    void SetUp() override
    {
        DefaultsFixture::SetUp();
        preferences = std::make_unique<services::PreferenceStore>(*defaults);
        positions = std::make_unique<services::ReadingPositionStore>(*defaults);
        recents = std::make_unique<services::RecentStore>(*defaults);
        session_ = makeSession();
    }

    std::unique_ptr<WorkspaceSession> makeSession()
    {
        return std::make_unique<WorkspaceSession>(SessionServices{
            .preferences = *preferences,
            .readingPositions = *positions,
            .recents = *recents,
            .scheduler = scheduler,
            .usage = usage,
            .clipboard = clipboard,
            .makeUsageMonitor = [this](WorkspaceSession&) { return keep(monitor); },
            .makeFolderServices = [this](WorkspaceSession& session) -> std::unique_ptr<FolderServices> {
                // The flag is read when the session calls this factory, so it must be set before a
                // session is made. The real branch fills workspaceFolders and leaves folders
                // unchanged, so tests with real folders must go through workspaceFolders.
                if (foldersForReal) {
                    auto real = std::make_unique<WorkspaceFolders>(session);
                    workspaceFolders = real.get();
                    return real;
                }
                return keep(folders);
            },
            .makeDocumentWatching = [this](WorkspaceSession& session) -> std::unique_ptr<DocumentWatching> {
                if (watchForReal) {
                    auto real = std::make_unique<DiskChanges>(session);
                    diskChanges = real.get();
                    return real;
                }
                return keep(watching);
            },
        });
    }

    WorkspaceSession& session() { return *session_; }
    // After this session() has nothing to dereference; it must not be called again until one of
    // the ForReal methods has made a new session.
    void closeSession() { session_.reset(); }

    // A fresh session that watches its files and checks them for real.
    void watchFilesForReal()
    {
        // The flag stays set, so calling listFoldersForReal afterwards gives a session with both
        // real parts. The stores are kept, and the new session is built before the assignment
        // destroys the old one, so both exist for a moment.
        watchForReal = true;
        session_ = makeSession();
    }

    // A fresh session whose folders are listed, scanned and restored for real.
    void listFoldersForReal()
    {
        foldersForReal = true;
        session_ = makeSession();
    }

    // Opens through the pipeline and lets every load finish.
    void openAndFinish(const std::filesystem::path& url, bool recordHistory = true,
                       std::optional<std::string> anchor = std::nullopt, bool isReload = false,
                       std::optional<std::string> source = std::string("sidebar"))
    {
        session().documentOpener().openDocument(url, recordHistory, std::move(anchor), isReload, std::move(source));
        scheduler.runAllBackgroundJobs();
    }

    // Saves, and runs the write (and whatever else waits) as a worker would.
    SaveResult saveNow()
    {
        std::optional<SaveResult> answer;
        session().documentSaving().save([&](const SaveResult& result) { answer = result; });
        scheduler.runAllBackgroundJobs();
        EXPECT_TRUE(answer) << "the save never answered";
        // EXPECT_TRUE records the failure but lets the function go on, so a missing answer is
        // replaced by a writeFailed result instead of reading an empty optional.
        return answer.value_or(tl::unexpected(SaveFailure{SaveFailure::Kind::writeFailed, "no answer"}));
    }

    std::filesystem::path write(const std::string& relative, std::string_view text = {}) const
    {
        return files.write(relative, text);
    }

    tolm::test::TemporaryFolder files;
    std::unique_ptr<services::PreferenceStore> preferences;
    std::unique_ptr<services::ReadingPositionStore> positions;
    std::unique_ptr<services::RecentStore> recents;
    test::ManualScheduler scheduler;
    test::FakeUsageRecorder usage;
    test::FakeTextClipboard clipboard;
    test::FakeUsageMonitor* monitor = nullptr;
    test::FakeFolderServices* folders = nullptr;
    test::FakeDocumentWatching* watching = nullptr;
    DiskChanges* diskChanges = nullptr;
    WorkspaceFolders* workspaceFolders = nullptr;

private:
    bool watchForReal = false;
    bool foldersForReal = false;

    // Takes the fixture's pointer by reference and fills it before ownership leaves with the
    // return value; the type of the fake follows from the pointer passed in.
    template <typename Fake>
    std::unique_ptr<Fake> keep(Fake*& pointer)
    {
        auto fake = std::make_unique<Fake>();
        pointer = fake.get();
        return fake;
    }

    // Declared last so that it is destroyed first, while the stores, scheduler and fakes above
    // still exist.
    std::unique_ptr<WorkspaceSession> session_;
};

} // namespace tolm::session
