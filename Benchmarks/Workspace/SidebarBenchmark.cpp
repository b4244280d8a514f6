// The sidebar over a generated tree of 5,000 Markdown files in 500 folders:
// the scan itself, then the main thread's work from the scan's result to the
// sidebar drawn (folders collapsed, then all expanded), and the work of each
// filter keystroke up to its frame drawn. Needs a display (run under
// xvfb-run). "smoke": one round over 100 files, the test suite's check that
// it runs.

#include "Platform/DefaultsStore.hpp"
#include "Platform/MainContext.hpp"
#include "Services/PreferenceStore.hpp"
#include "Services/ReadingPositionStore.hpp"
#include "Services/RecentStore.hpp"
#include "Session/FolderListing.hpp"
#include "Session/SidebarState.hpp"
#include "Session/UsageMonitoring.hpp"
#include "Session/WorkspaceSession.hpp"
#include "Support/FakeDocumentWatching.hpp"
#include "Support/FakeFolderServices.hpp"
#include "Support/FakeTextClipboard.hpp"
#include "Support/FakeUsageRecorder.hpp"
#include "Support/FrameWait.hpp"
#include "Workspace/FileTreeBuilder.hpp"
#include "Workspace/Gtk/SidebarView.hpp"
#include "Workspace/ListedFolder.hpp"

#include <adwaita.h>
#include <glib.h>
#include <gtkmm/init.h>
#include <gtkmm/window.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace {

namespace fs = std::filesystem;

// `parts` top folders of 100 files each.
void generateTree(const fs::path& root, int parts)
{
    for (int top = 0; top < parts; ++top) {
        const fs::path part = root / ("part " + std::to_string(top));
        for (int sub = 0; sub < 10; ++sub) {
            // The first of the ten is the part folder itself and the other nine lie inside it, so
            // a part has 10 folders of 10 files.
            const fs::path folder = sub == 0 ? part : part / ("section " + std::to_string(sub));
            fs::create_directories(folder);
            for (int index = 0; index < 10; ++index) {
                std::ofstream(folder / ("chapter " + std::to_string(index) + ".md")) << "# Chapter\n";
            }
        }
    }
}

// Stands in for the real monitor with empty callbacks, so that usage tracking adds no work of its
// own to the measured changes.
class QuietUsageMonitor final : public tolm::session::UsageMonitoring {
public:
    void start() override {}
    void resetClock(const std::string&) override {}
    void onboardingShown() override {}
    void onboardingHidden() override {}
    void diskNoticeSet(const std::optional<tolm::session::DiskNotice>&) override {}
    void sidebarQuerySet(const std::string&) override {}
    void findQuerySet(const std::string&) override {}
};

// Needs at least one value. The one value of a smoke run is its own median, and five values give
// the third in order.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Dispatches whatever is ready on the default main context and returns as soon as nothing is. It
// does not block, so a timer that is not yet due stays pending.
void drain()
{
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
}

// CPU time of this (the main) thread: the work itself, without the waits for
// the next frame nor the time other processes of a busy machine take.
double threadMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    // Seconds and nanoseconds both become milliseconds: 2 s and 500,000 ns give 2000.5.
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// Main-thread work of one change: the sidebar's update, then the layout and
// drawing of the frame that shows it.
struct Timing {
    double update = 0;
    double frame = 0;
};

// Applies one change and splits its cost in two. The first part runs from the change through the
// rebuild and the events they queue; the second runs until the next frame is done. Both use the
// thread's CPU clock, so time spent blocked on the frame counts for nothing.
Timing timeChange(tolm::workspace::SidebarView& view, const std::function<void()>& change)
{
    // Work left over from earlier steps is finished first, or it would be charged to this change.
    drain();
    const double start = threadMilliseconds();
    change();
    // Called directly, so that the rebuild falls before the reading that ends the update part.
    view.rebuildNow();
    drain();
    const double updated = threadMilliseconds();
    tolm::test::waitForFrame(GTK_WIDGET(view.gobj()));
    drain();
    return {updated - start, threadMilliseconds() - updated};
}

// Each column has its own median, so the total need not be the sum of the other two. Updates 1, 2,
// 3 with frames 5, 1, 2 have medians 2 and 2, but the totals 6, 3, 5 have median 5.
void report(const std::string& label, const std::vector<Timing>& timings)
{
    std::vector<double> updates;
    std::vector<double> frames;
    std::vector<double> totals;
    for (const auto& timing : timings) {
        updates.push_back(timing.update);
        frames.push_back(timing.frame);
        totals.push_back(timing.update + timing.frame);
    }
    std::printf("  %-38s %8.2f %8.2f %8.2f ms\n", label.c_str(), median(updates), median(frames), median(totals));
}

void collapseAll(tolm::session::WorkspaceSession& session) { session.sidebarState().expandedPaths.set({}); }

// Gathers the paths of all folders below the node, at every depth but without the node itself, and
// stores them in one go, so the session sees a single change rather than one per folder.
void expandAll(tolm::session::WorkspaceSession& session, const tolm::workspace::FileNode& node)
{
    std::set<std::string> paths;
    // A std::function captured by reference, because a lambda held in a plain auto variable could
    // not call itself by name.
    std::function<void(const tolm::workspace::FileNode&)> walk = [&](const tolm::workspace::FileNode& folder) {
        for (const auto& child : folder.children) {
            if (child.isDirectory) {
                paths.insert(child.path);
                walk(child);
            }
        }
    };
    walk(node);
    session.sidebarState().expandedPaths.set(std::move(paths));
}

} // namespace

int main(int argc, char** argv)
{
    const bool smoke = argc == 2 && std::string_view(argv[1]) == "smoke";
    if (argc != 1 && !smoke) {
        std::fprintf(stderr, "usage: %s [smoke]\n", argv[0]);
        return 2;
    }
    const int rounds = smoke ? 1 : 5;
    // Reports a missing display through its result, which leaves room for the hint below instead
    // of an abort inside GTK.
    if (!gtk_init_check()) {
        std::fprintf(stderr, "no display: run under xvfb-run\n");
        return 2;
    }
    // GTK was started through its C interface and there is no Gtk::Application, so gtkmm's own
    // wrappers have to be set up separately before a gtkmm widget is made.
    Gtk::init_gtkmm_internals();
    adw_init();

    std::string pattern = (fs::temp_directory_path() / "tolm-sidebar-benchmark-XXXXXX").native();
    if (::mkdtemp(pattern.data()) == nullptr) {
        std::perror("mkdtemp");
        return 1;
    }
    const fs::path base = pattern;
    const fs::path root = base / "tree";
    // 50 parts make 500 folders and 5,000 files, so 5,500 entries below the root; the single part
    // of a smoke run makes 10 folders and 100 files.
    generateTree(root, smoke ? 1 : 50);
    // Set before the stores are made, so that a lookup of this variable from here on leads into
    // the temporary folder, which is removed at the end.
    g_setenv("XDG_CONFIG_HOME", (base / "config").c_str(), TRUE);

    {
        // The inner block ends before the folder is deleted, so everything in it is gone by then.
        // Destruction runs in reverse order: the window first, then the session, and the services
        // given to the session last.
        tolm::platform::DefaultsStore defaults("app.tolmmarkdown.benchmark");
        tolm::services::PreferenceStore preferences(defaults);
        tolm::services::ReadingPositionStore positions(defaults);
        tolm::services::RecentStore recents(defaults);
        tolm::platform::MainContextScheduler scheduler;
        tolm::test::FakeUsageRecorder usage;
        tolm::test::FakeTextClipboard clipboard;
        // Filled in by the factory below, while the session owns the object. It is used right
        // after the session is constructed, so the constructor has to have called the factory, and
        // it is valid only as long as the session keeps that object.
        tolm::test::FakeFolderServices* folders = nullptr;
        tolm::session::WorkspaceSession session(tolm::session::SessionServices{
            .preferences = preferences,
            .readingPositions = positions,
            .recents = recents,
            .scheduler = scheduler,
            .usage = usage,
            .clipboard = clipboard,
            .makeUsageMonitor = [](auto&) { return std::make_unique<QuietUsageMonitor>(); },
            .makeFolderServices =
                [&folders](auto&) {
                    auto fake = std::make_unique<tolm::test::FakeFolderServices>();
                    folders = fake.get();
                    return fake;
                },
            .makeDocumentWatching = [](auto&) { return std::make_unique<tolm::test::FakeDocumentWatching>(); },
        });
        folders->roots = {root};
        auto listed = std::make_shared<tolm::workspace::ListedFolder>(root, tolm::platform::DefaultsData{}, nullptr);
        session.folderListing().folders.set({listed});

        Gtk::Window window;
        window.set_default_size(300, 900);
        // A managed widget belongs to its parent once added, so this pointer is good until the
        // window goes.
        auto* view = Gtk::make_managed<tolm::workspace::SidebarView>(tolm::workspace::SidebarParts::of(session));
        window.set_child(*view);
        window.present();
        drain();

        std::vector<double> scans;
        std::vector<Timing> idle;
        std::vector<Timing> collapsed;
        std::vector<Timing> expanded;
        // Indexed by round first and by query second.
        std::vector<std::vector<Timing>> keystrokes;
        // Each of the first five extends the one before, as typing does. "chapter 3" is part of
        // one file name in every folder, while "chapter 3x" is part of none.
        const std::vector<std::string> queries{"c", "ch", "cha", "chapter 3", "chapter 3x", ""};
        int fileCount = 0;
        for (int round = 0; round < rounds; ++round) {
            const double start = threadMilliseconds();
            auto result = tolm::workspace::FileTreeBuilder::build(root, {}, [] { return false; }).value();
            scans.push_back(threadMilliseconds() - start);
            fileCount = result.fileCount;
            // A separate copy for expandAll to walk, independent of the tree handed to the
            // sidebar.
            const tolm::workspace::FileNode tree = result.root;
            // Takes the previous round's tree away and lets the sidebar settle without it, so that
            // every round measures the same step from no tree to a full one.
            listed->tree.set(std::nullopt);
            collapseAll(session);
            view->rebuildNow();
            drain();
            // The baseline: a rebuild and a frame with no change, to set the other rows against.
            idle.push_back(timeChange(*view, [] {}));
            collapsed.push_back(timeChange(*view, [&] { listed->tree.set(result.root); }));
            expanded.push_back(timeChange(*view, [&] { expandAll(session, tree); }));
            // Undoes the expansion outside the timing, so that the first query meets collapsed
            // folders. What this leaves pending is drained at the start of timeChange.
            collapseAll(session);
            view->rebuildNow();
            std::vector<Timing> round_keys;
            // The queries build on each other: each is timed from the state the one before it
            // left.
            for (const auto& query : queries) {
                round_keys.push_back(timeChange(*view, [&] { session.sidebarState().sidebarQuery.set(query); }));
            }
            keystrokes.push_back(round_keys);
        }
        std::printf("%d Markdown files, main-thread CPU time, median of %d rounds\n", fileCount, rounds);
        std::printf("  scan (FileTreeBuilder)                 %8.2f ms\n", median(scans));
        std::printf("  %-38s %8s %8s %8s\n", "", "update", "frame", "total");
        report("a frame with nothing changed", idle);
        report("scan result to sidebar, collapsed", collapsed);
        // The first round also makes the list's row widgets.
        std::printf("  %-38s %8.2f %8.2f %8.2f ms\n", "  the first time", collapsed.front().update,
                    collapsed.front().frame, collapsed.front().update + collapsed.front().frame);
        report("expanding every folder (5,500 rows)", expanded);
        // Turns the table around, collecting one query's timings across all rounds for each
        // printed row.
        for (std::size_t index = 0; index < queries.size(); ++index) {
            std::vector<Timing> times;
            for (const auto& round_keys : keystrokes) times.push_back(round_keys[index]);
            report("filter \"" + queries[index] + "\"", times);
        }
        // Closed and drained while the session still exists, so that callbacks queued by the
        // closing do not run after it is gone.
        window.destroy();
        drain();
    }
    // With an error code the removal does not throw on a file system error, so a failed clean-up
    // leaves the exit status at 0.
    std::error_code ignored;
    fs::remove_all(base, ignored);
    return 0;
}
