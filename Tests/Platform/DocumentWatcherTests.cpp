/*
 * Changes real files in a temporary folder and checks how often the handler ran, which state the
 * watcher reports and how many inotify descriptors the process holds. A file change queues events
 * in the kernel; iterating the private context then turns them into handler calls. The descriptor
 * count covers the whole process, so the tests rely on nothing else in it keeping an inotify
 * instance open.
 */
#include "Platform/DocumentWatcher.hpp"
#include "Support/TemporaryFolder.hpp"

#include <glib.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <thread>

namespace tolm::platform {
namespace {

namespace fs = std::filesystem;
using test::TemporaryFolder;
using State = DocumentWatcher::State;

// On Linux each entry in /proc/self/fd is a symlink, and the one for an inotify descriptor reads
// `anon_inode:inotify`. The result is per process, not per watcher.
int openInotifyDescriptors()
{
    int count = 0;
    for (const auto& entry : fs::directory_iterator("/proc/self/fd")) {
        std::error_code error;
        // With an error_code, a descriptor that closed since it was listed gives an empty path: it
        // is not counted, and nothing is thrown.
        if (fs::read_symlink(entry.path(), error).native() == "anon_inode:inotify") {
            ++count;
        }
    }
    return count;
}

// Each test runs its watcher on a private main context, so events are
// delivered only while the test iterates it.
class DocumentWatcherTest : public ::testing::Test {
protected:
    DocumentWatcherTest() : context(g_main_context_new())
    {
        // Pushed before the watcher exists, so that it finds this context whether it looks up the
        // thread default when made or in watch().
        g_main_context_push_thread_default(context);
        watcher = std::make_unique<DocumentWatcher>();
    }
    ~DocumentWatcherTest() override
    {
        // The watcher goes first, while its context is still pushed and alive. `folder` is a
        // member, destroyed only after this body, so removing it cannot reach a handler.
        watcher.reset();
        g_main_context_pop_thread_default(context);
        g_main_context_unref(context);
    }

    // Dispatches what is ready, waiting at most a few seconds for the calls
    // to reach `expected` (the bound only stops a broken watcher from hanging).
    void deliverUntil(int expected)
    {
        const gint64 deadline = g_get_monotonic_time() + 5 * G_USEC_PER_SEC;
        while (calls < expected && g_get_monotonic_time() < deadline) {
            g_main_context_iteration(context, FALSE);
            g_usleep(1000);
        }
        // Whatever else is ready is dispatched too, so a surplus call shows up in the exact counts
        // that the tests compare.
        deliverReady();
    }

    // inotify queues an event within the system call that caused it, so what
    // is ready now is all there is to see.
    void deliverReady()
    {
        while (g_main_context_iteration(context, FALSE)) {
        }
    }

    DocumentWatcher::Handler counter()
    {
        return [this] { ++calls; };
    }

    static void append(const fs::path& file, const std::string& text)
    {
        // The temporary stream dies at the end of the statement, so the text is written and the
        // file closed before append() returns.
        std::ofstream(file, std::ios::app) << text;
    }

    GMainContext* context;
    std::unique_ptr<DocumentWatcher> watcher;
    TemporaryFolder folder;
    int calls = 0;
};

TEST_F(DocumentWatcherTest, MissingPathCallsTheHandlerOnceAtOnceAndWaits)
{
    watcher->watch(folder.path() / "gone.md", counter());
    // Already 1 without a turn of the loop: the call comes from inside watch().
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(watcher->state(), State::waiting);
    EXPECT_EQ(openInotifyDescriptors(), 0);
    folder.write("gone.md", "now here");
    deliverReady();
    EXPECT_EQ(calls, 1);
}

TEST_F(DocumentWatcherTest, WriteAndAttributeChangesAreReportedAndWatchingGoesOn)
{
    const fs::path file = folder.write("doc.md", "one\n");
    watcher->watch(file, counter());
    EXPECT_EQ(watcher->state(), State::armed);
    EXPECT_EQ(calls, 0);

    append(file, "two\n");
    deliverUntil(1);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(watcher->state(), State::armed);

    fs::permissions(file, fs::perms::owner_read, fs::perm_options::remove);
    deliverUntil(2);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(openInotifyDescriptors(), 1);
}

TEST_F(DocumentWatcherTest, AtomicReplaceIsReportedAndTheNewFileIsWatched)
{
    const fs::path file = folder.write("doc.md", "old\n");
    watcher->watch(file, counter());
    const fs::path temporary = folder.write(".doc.md.tmp", "new\n");
    // The rename puts a different inode at the path, and inotify follows inodes, so the watcher
    // must attach afresh to hear the append below.
    fs::rename(temporary, file);
    deliverUntil(1);
    ASSERT_GE(calls, 1);
    EXPECT_EQ(watcher->state(), State::armed);

    // A replace may cause more than one call, so the settled count is the base; the append must
    // add exactly one.
    const int afterReplace = calls;
    append(file, "more\n");
    deliverUntil(afterReplace + 1);
    EXPECT_EQ(calls, afterReplace + 1);
}

TEST_F(DocumentWatcherTest, DeleteCallsTheHandlerTwiceAndThenWaits)
{
    const fs::path file = folder.write("doc.md", "x");
    watcher->watch(file, counter());
    fs::remove(file);
    deliverUntil(2);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(watcher->state(), State::waiting);
    EXPECT_EQ(openInotifyDescriptors(), 0);
}

TEST_F(DocumentWatcherTest, RenameAwayIsReported)
{
    const fs::path file = folder.write("doc.md", "x");
    watcher->watch(file, counter());
    // The file lives on as moved.md, but the watcher follows the path, where nothing is left.
    fs::rename(file, folder.path() / "moved.md");
    deliverUntil(2);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(watcher->state(), State::waiting);
}

TEST_F(DocumentWatcherTest, SecondWatchLeavesOneSourceOnTheSecondPath)
{
    const fs::path first = folder.write("first.md", "1");
    const fs::path second = folder.write("second.md", "2");
    int firstCalls = 0;
    watcher->watch(first, [&firstCalls] { ++firstCalls; });
    watcher->watch(second, counter());
    EXPECT_EQ(openInotifyDescriptors(), 1);

    // The first file changes first: were it still watched, its event would be queued ahead of the
    // one that ends the wait.
    append(first, "changed");
    append(second, "changed");
    deliverUntil(1);
    EXPECT_EQ(firstCalls, 0);
    EXPECT_EQ(calls, 1);
}

TEST_F(DocumentWatcherTest, StopAndTeardownLeaveNothingOpenAndDeliverNothing)
{
    watcher->stop();  // idle: nothing happens
    EXPECT_EQ(watcher->state(), State::idle);

    const fs::path file = folder.write("doc.md", "x");
    watcher->watch(file, counter());
    watcher->stop();
    EXPECT_EQ(watcher->state(), State::idle);
    EXPECT_EQ(openInotifyDescriptors(), 0);

    watcher->watch(file, counter());
    // Destroyed while armed, without a stop(). The fixture's own reset() later finds an empty
    // pointer.
    watcher.reset();
    EXPECT_EQ(openInotifyDescriptors(), 0);
    append(file, "after");
    deliverReady();
    EXPECT_EQ(calls, 0);
}

TEST_F(DocumentWatcherTest, WatchesFromTwoThreadsLeaveOneSource)
{
    const fs::path file = folder.write("doc.md", "x");
    // Two threads make 2000 watch() calls on one watcher. The handler is empty, so they share no
    // counter.
    const auto rewatch = [this, &file] {
        for (int round = 0; round < 1000; ++round) {
            watcher->watch(file, [] {});
        }
    };
    std::thread other(rewatch);
    rewatch();
    other.join();
    EXPECT_EQ(openInotifyDescriptors(), 1);
    watcher->stop();
    EXPECT_EQ(openInotifyDescriptors(), 0);
}

TEST_F(DocumentWatcherTest, HandlerMayStopOrDiscardTheWatcher)
{
    const fs::path file = folder.write("doc.md", "x");
    watcher->watch(file, [this] {
        ++calls;
        watcher->stop();
    });
    append(file, "y");
    deliverUntil(1);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(watcher->state(), State::idle);
    EXPECT_EQ(openInotifyDescriptors(), 0);

    watcher->watch(file, [this] {
        ++calls;
        // Destroys the watcher that is calling this handler, so the count comes first and nothing
        // follows. `watcher` is null from here on, which is why the state is not asked for again.
        watcher.reset();
    });
    append(file, "z");
    deliverUntil(2);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(openInotifyDescriptors(), 0);
}

// Watchers share the process's one inotify instance, and two watchers of one
// file share its watch: stopping one leaves the other's in place.
TEST_F(DocumentWatcherTest, WatchersShareOneInstanceAndOneFilesWatch)
{
    const fs::path file = folder.write("doc.md", "x");
    const fs::path other = folder.write("other.md", "y");
    DocumentWatcher second;
    DocumentWatcher third;
    int secondCalls = 0;
    int thirdCalls = 0;
    watcher->watch(file, counter());
    second.watch(file, [&secondCalls] { ++secondCalls; });
    third.watch(other, [&thirdCalls] { ++thirdCalls; });
    EXPECT_EQ(openInotifyDescriptors(), 1);

    second.stop();
    append(file, "changed");
    deliverUntil(1);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(secondCalls, 0);
    EXPECT_EQ(thirdCalls, 0);

    append(other, "changed");
    deliverReady();
    EXPECT_EQ(thirdCalls, 1);
    EXPECT_EQ(calls, 1);

    // `third` still watches, so the shared descriptor stays open until the last watch ends.
    watcher->stop();
    EXPECT_EQ(openInotifyDescriptors(), 1);
    third.stop();
    EXPECT_EQ(openInotifyDescriptors(), 0);
}

// The program's own save, made while paused, never comes back to this
// watcher, even though the events are read only after the pause ends; another
// watcher of the same file still hears of it, on a later turn of its loop.
TEST_F(DocumentWatcherTest, APausedWatcherMissesOnlyWhatHappenedDuringThePause)
{
    const fs::path file = folder.write("doc.md", "x");
    DocumentWatcher other;
    int otherCalls = 0;
    watcher->watch(file, counter());
    other.watch(file, [&otherCalls] { ++otherCalls; });
    {
        const DocumentWatcher::Pause pause = watcher->pause();
        const fs::path temporary = folder.write(".doc.md.tmp", "saved\n");
        fs::rename(temporary, file);
    }
    EXPECT_EQ(otherCalls, 0) << "not inside the save";
    deliverReady();
    EXPECT_EQ(calls, 0);
    EXPECT_GE(otherCalls, 1);
    // Though it ignored the rename, the watcher has moved to the new file; otherwise the append
    // below would go unheard.
    EXPECT_EQ(watcher->state(), State::armed);

    append(file, "someone else");
    deliverUntil(1);
    EXPECT_EQ(calls, 1);
}

} // namespace
} // namespace tolm::platform
