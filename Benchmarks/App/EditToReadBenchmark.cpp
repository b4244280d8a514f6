// Back to reading from the editor, beside a document switch, in the real
// application window: from the Read command (the editing-mode toggle) in
// editing mode to the page drawn and still, against choosing another
// document to its page drawn and still, in interleaved rounds (medians).
// Then as many rounds again, untimed, look at every frame the window draws
// between the command and the page, and count those whose reading view
// shows a blank page.
//
//   tolm_edit_to_read_benchmark INPUT_FOLDER [ROUNDS]
//
// INPUT_FOLDER holds the render benchmark's document.md; its first two
// 30 KB slices are written beside it, so their images resolve.

#include "App/Gtk/MainWindow.hpp"
#include "App/Gtk/TolmMarkdownApp.hpp"
#include "BenchmarkInput.hpp"
#include "InTurn.hpp"
#include "Platform/GObjectPtr.hpp"
#include "Platform/ScopedSignalHandler.hpp"
#include "Reader/Gtk/ReaderScreen.hpp"
#include "Reader/Gtk/ReadingWebView.hpp"
#include "Services/LaunchArguments.hpp"
#include "Session/DocumentOpener.hpp"
#include "Session/WorkspaceSession.hpp"
#include "Support/BlankFrames.hpp"

#include <gtk/gtk.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;
using namespace tolm;

// Fonts loaded, no diagram in view waiting to be drawn, then two frames:
// the page as the reader sees it, held still.
constexpr char kDrawnAndStill[] = R"js(
await document.fonts.ready;
const frame = () => new Promise((resolve) => requestAnimationFrame(resolve));
const waiting = () => [...document.querySelectorAll(".mermaid:not(.rendered):not(.failed)")].some((diagram) => {
    const box = diagram.getBoundingClientRect();
    return box.bottom > 0 && box.top < window.innerHeight;
});
while (waiting()) {
    await frame();
}
await frame();
await frame();
return true;
)js";

void spinUntil(const std::function<bool()>& done, const char* what = "the page")
{
    const auto limit = Clock::now() + std::chrono::minutes(5);
    while (!done()) {
        if (Clock::now() > limit) {
            std::cerr << "gave up waiting for " << what << "\n";
            std::exit(1);
        }
        g_main_context_iteration(nullptr, TRUE);
    }
}

double millisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The first 30 KB of `text` from `from`, cut at a block boundary.
std::string slice(const std::string& text, std::size_t from)
{
    return text.substr(from, text.rfind("\n\n", from + 30 * 1024) + 1 - from);
}

class Bench {
public:
    explicit Bench(app::TolmMarkdownApp& app)
        : app_(app)
    {}

    void start()
    {
        app_.application().register_application();
        app_.application().activate();
        spinUntil([&] { return !app_.browserWindows().empty(); });
        window_ = app_.browserWindows().front();
        spinUntil([&] { return window_->get_mapped() && window_->session().didStart.get(); });
    }

    // Chooses `file` until its page is drawn and still.
    double switchTo(const std::filesystem::path& file)
    {
        const std::string before = reading() != nullptr ? reading()->coordinator().pageID() : std::string();
        const auto start = Clock::now();
        window_->session().documentOpener().openDocument(file, true, std::nullopt, false, std::string("sidebar"));
        spinUntil([&] {
            const auto& document = window_->session().document.get();
            return document && document->url == file && pageReady() && reading()->coordinator().pageID() != before;
        });
        waitUntilStill();
        return millisecondsSince(start);
    }

    void startEditing()
    {
        pageBeforeEditing_ = reading() != nullptr ? reading()->coordinator().pageID() : std::string();
        activate("toggle-editing");
        spinUntil([&] { return reading() == nullptr; }, "the editor");
        // The editor's first frames and its caret placement, as a reader pausing before going back.
        for (int frame = 0; frame < 3; ++frame) {
            waitForFrame();
        }
    }

    // Types `text` at the editor's caret, as its input method commits it.
    void type(const std::string& text)
    {
        auto* editor = findByName(GTK_WIDGET(window_->gobj()), "source-editor");
        if (editor == nullptr) {
            std::cerr << "no source editor\n";
            std::exit(1);
        }
        GtkTextBuffer* buffer = gtk_text_view_get_buffer(GTK_TEXT_VIEW(editor));
        gtk_text_buffer_begin_user_action(buffer);
        gtk_text_buffer_insert_interactive_at_cursor(buffer, text.data(), static_cast<int>(text.size()), TRUE);
        gtk_text_buffer_end_user_action(buffer);
    }

    // The Read command in editing mode until the page is drawn and still;
    // after a saved edit, until the page is the new one.
    double backToReading(bool edited)
    {
        const auto start = Clock::now();
        activate("toggle-editing");
        spinUntil([&] { return pageReady() && (!edited || reading()->coordinator().pageID() != pageBeforeEditing_); },
                  "the page after reading");
        waitUntilStill();
        return millisecondsSince(start);
    }

    void save()
    {
        activate("save");
        spinUntil([&] { return !window_->session().document.get()->isDirty; }, "the save");
    }

    struct Sample {
        int frames = 0;
        int blank = 0;
        // The step moved the page to a new web process (and a new web view).
        bool renewed = false;
    };

    // Looks at each frame the window draws while `step` runs: how many, and
    // how many showed the reading view blank. The editor or another screen
    // shown is not blank.
    Sample framesDuring(const std::function<void()>& step)
    {
        const test::BlankFrames frames(GTK_WIDGET(window_->gobj()), [this]() -> GtkWidget* {
            // The web views' cell: while a page moves to a new web process,
            // the old view shows through the new one until that has drawn its
            // page. Not the whole surface: the edge scroller, shown at each
            // page's first metrics, drawn over an empty page is no page.
            reader::ReadingWebView* view = reading();
            return view != nullptr ? findByName(view->widget(), "reader-pages") : nullptr;
        });
        step();
        // The reading view is out of reach under the editor: the view shown
        // after the last step counts as the one before this one.
        const WebKitWebView* before = std::exchange(lastWebView_, reading()->webView());
        return {frames.frames(), frames.blank(), before != nullptr && lastWebView_ != before};
    }

private:
    reader::ReadingWebView* reading() { return window_->readerScreen().readingWebView(); }

    bool pageReady()
    {
        return reading() != nullptr &&
               reading()->coordinator().state() == reader::ReadingPageCoordinator::PageState::ready;
    }

    void activate(const char* name)
    {
        const Glib::RefPtr<Gio::Action> action = window_->lookup_action(name);
        if (!action || !action->get_enabled()) {
            std::cerr << "the command " << name << " is not available\n";
            std::exit(1);
        }
        action->activate();
    }

    static GtkWidget* findByName(GtkWidget* widget, const char* name)
    {
        if (g_strcmp0(gtk_widget_get_name(widget), name) == 0) {
            return widget;
        }
        for (GtkWidget* child = gtk_widget_get_first_child(widget); child != nullptr;
             child = gtk_widget_get_next_sibling(child)) {
            if (GtkWidget* found = findByName(child, name)) {
                return found;
            }
        }
        return nullptr;
    }

    void waitForFrame()
    {
        bool drawn = false;
        GdkFrameClock* clock = gtk_widget_get_frame_clock(GTK_WIDGET(window_->gobj()));
        const auto handler = platform::ScopedSignalHandler::connect(
            clock, "after-paint", G_CALLBACK(+[](bool* flag) { *flag = true; }), &drawn, G_CONNECT_SWAPPED);
        gdk_frame_clock_request_phase(clock, GDK_FRAME_CLOCK_PHASE_PAINT);
        spinUntil([&] { return drawn; });
    }

    void waitUntilStill()
    {
        bool still = false;
        webkit_web_view_call_async_javascript_function(
            reading()->webView(), kDrawnAndStill, -1, nullptr, nullptr, nullptr, nullptr,
            [](GObject* source, GAsyncResult* result, gpointer flag) {
                // Only the answer's arrival matters.
                const platform::GObjectPtr<JSCValue> value{
                    webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(source), result, nullptr)};
                *static_cast<bool*>(flag) = true;
            },
            &still);
        spinUntil([&] { return still; });
    }

    app::TolmMarkdownApp& app_;
    app::MainWindow* window_ = nullptr;
    std::string pageBeforeEditing_;
    const WebKitWebView* lastWebView_ = nullptr;
};

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2 && argc != 3) {
        std::cerr << "usage: tolm_edit_to_read_benchmark INPUT_FOLDER [ROUNDS]\n";
        return 2;
    }
    const std::filesystem::path inputs = std::filesystem::absolute(argv[1]);
    const int rounds = argc == 3 ? std::max(1, std::atoi(argv[2])) : 11;
    // A private settings folder, before GLib first reads it.
    std::string config = (std::filesystem::temp_directory_path() / "tolm-edit-read-XXXXXX").string();
    if (g_mkdtemp(config.data()) == nullptr) {
        std::cerr << "no settings folder\n";
        return 1;
    }
    ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);

    const std::string document = bench::readInputFile(inputs / "document.md");
    const std::string first = slice(document, 0);
    const std::filesystem::path files[] = {inputs / "edit-read-1.md", inputs / "edit-read-2.md"};
    std::ofstream(files[0], std::ios::binary) << first;
    std::ofstream(files[1], std::ios::binary) << slice(document, first.size() + 1);

    const char* arguments[] = {"tolm-markdown", "-TolmMarkdownUITest", "-TolmMarkdownSkipOnboarding"};
    {
        app::TolmMarkdownApp app(services::LaunchArguments::parse(3, arguments),
                                 "app.tolmmarkdown.benchmark.p" + std::to_string(::getpid()));
        Bench bench(app);
        bench.start();
        // Untimed: the web process started, the page scripts read, the editor made once.
        bench.switchTo(files[0]);
        bench.startEditing();
        bench.backToReading(false);

        // Each round a switch, the editor left as it was, and the editor left
        // after typing and saving (unsaved edits would be asked about first).
        std::vector<double> switches;
        std::vector<double> reads;
        std::vector<double> editedReads;
        int shown = 0;
        const auto switchOnce = [&] {
            shown = 1 - shown;
            switches.push_back(bench.switchTo(files[shown]));
        };
        const auto readOnce = [&] {
            bench.startEditing();
            reads.push_back(bench.backToReading(false));
        };
        const auto editedReadOnce = [&] {
            bench.startEditing();
            bench.type("Edited. ");
            bench.save();
            editedReads.push_back(bench.backToReading(true));
        };
        const std::function<void()> steps[] = {switchOnce, readOnce, editedReadOnce};
        for (int round = 0; round < rounds; ++round) {
            // Each kind leads in turn.
            for (int step = 0; step < 3; ++step) {
                steps[(round + step) % 3]();
            }
        }
        double load = 0;
        getloadavg(&load, 1);
        std::cout << "Edit to Read, 30 KB (medians of " << rounds << " interleaved rounds, load " << load
                  << "): back to reading " << median(reads) << " ms, after an edit " << median(editedReads)
                  << " ms, document switch " << median(switches) << " ms, ratios " << median(reads) / median(switches)
                  << " and " << median(editedReads) / median(switches) << std::endl;

        // Untimed: each frame looked at, which slows the drawing. Every tenth
        // article goes into a new web process; each round shows two, in
        // turns of order, so that both kinds cross that move.
        struct Totals {
            int steps = 0;
            int frames = 0;
            int blank = 0;
        };
        Totals all[3];
        Totals renewed[3];
        const auto sample = [&](int kind, const std::function<void()>& step) {
            const Bench::Sample seen = bench.framesDuring(step);
            for (Totals* total : {&all[kind], seen.renewed ? &renewed[kind] : nullptr}) {
                if (total != nullptr) {
                    total->steps += 1;
                    total->frames += seen.frames;
                    total->blank += seen.blank;
                }
            }
        };
        const auto editedRead = [&] {
            bench.startEditing();
            bench.type("Edited. ");
            bench.save();
            sample(1, [&] { bench.backToReading(true); });
        };
        const auto switched = [&] {
            shown = 1 - shown;
            sample(2, [&] { bench.switchTo(files[shown]); });
        };
        for (int round = 0; round < rounds; ++round) {
            bench.startEditing();
            sample(0, [&] { bench.backToReading(false); });
            tolm::bench::inTurn(round, editedRead, switched);
        }
        std::cout << "Frames drawn between the command and the page drawn and still (" << rounds
                  << " rounds each): back to reading " << all[0].frames << " frames, " << all[0].blank
                  << " blank; after an edit " << all[1].frames << " frames, " << all[1].blank
                  << " blank; document switch " << all[2].frames << " frames, " << all[2].blank << " blank"
                  << std::endl;
        std::cout << "Of these, the steps into a new web process: after an edit " << renewed[1].steps << " ("
                  << renewed[1].frames << " frames, " << renewed[1].blank << " blank); document switch "
                  << renewed[2].steps << " (" << renewed[2].frames << " frames, " << renewed[2].blank << " blank)"
                  << std::endl;
    }
    std::filesystem::remove_all(config);
    return 0;
}
