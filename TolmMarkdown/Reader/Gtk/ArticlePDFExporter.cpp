#include "Reader/Gtk/ArticlePDFExporter.hpp"

#include "Platform/FileReading.hpp"
#include "Platform/GObjectPtr.hpp"
#include "Platform/MainContext.hpp"
#include "Platform/ScopedSignalHandler.hpp"
#include "Platform/UUIDText.hpp"
#include "Reader/Gtk/RecentlyUsedExclusion.hpp"
#include "Reader/PDFPageRedraw.hpp"
#include "Reader/PrintPreparation.hpp"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <system_error>

namespace tolm::reader {
namespace {

using Failure = session::PageExportFailure;

// A printed article is a few megabytes; this only keeps a runaway file out of memory.
constexpr std::size_t kMaximumPrintedBytes = 1024u * 1024u * 1024u;

tl::unexpected<Failure> failure(Failure::Kind kind, std::string detail)
{
    return tl::unexpected(Failure{kind, std::move(detail)});
}

// A new private folder for one print in `parent`; one of that name that
// exists already is never used. On a worker: a busy temporary folder can
// hold a directory change for tens of milliseconds.
tl::expected<std::filesystem::path, std::string> makePrintFolder(const std::filesystem::path& parent)
{
    std::filesystem::path folder = parent / ("tolmmarkdown-pdf-" + platform::randomUUIDText());
    if (::mkdir(folder.c_str(), 0700) != 0) {
        return tl::unexpected(std::string(std::strerror(errno)));
    }
    return folder;
}

// Work that no job waits for: the tasks keep themselves until they have run.
void keepUntilRun(platform::ScheduledTask task)
{
    static std::list<platform::ScheduledTask> kept;
    std::erase_if(kept, [](const platform::ScheduledTask& waiting) { return !waiting; });
    kept.push_back(std::move(task));
}

platform::MainContextScheduler& sharedScheduler()
{
    static platform::MainContextScheduler scheduler;
    return scheduler;
}

// Removes a print folder on a worker, for the same reason.
void removeInBackground(std::filesystem::path folder)
{
    keepUntilRun(sharedScheduler().runInBackground(
        [folder = std::move(folder)] {
            std::error_code ignored;
            std::filesystem::remove_all(folder, ignored);
        },
        [] {}));
}

} // namespace

void ArticlePDFExporter::refuse(std::function<void(Result)> done, session::PageExportFailure failure)
{
    keepUntilRun(sharedScheduler().post(
        [done = std::move(done), failure = std::move(failure)] { done(tl::unexpected(failure)); }));
}

// One running export. It lives in active() from its start until it has
// answered. Every wait on the web process has a time limit and a stage
// number; an answer that comes after its limit, after the web process died or
// after the export moved on carries an old stage and is dropped.
struct ArticlePDFExporter::Job : std::enable_shared_from_this<Job> {
    platform::GObjectPtr<WebKitWebView> view;  // held while the job runs
    bool darkPages = false;
    std::function<void(Result)> done;
    Limits limits;
    std::filesystem::path scratchParent;
    std::filesystem::path folder;  // empty until made, and once removed
    std::string identifier;
    std::optional<Result> outcome;  // the first failure, or the PDF
    unsigned stage = 0;
    platform::MainContextScheduler scheduler;
    platform::ScheduledTask timer;
    platform::ScheduledTask makingFolder;
    platform::ScheduledTask redrawing;
    std::function<void()> onTimeout;
    platform::ScopedSignalHandler crashHandler;
    bool processEnded = false;
    platform::GObjectPtr<WebKitPrintOperation> operation;
    std::string printedURI;  // set once the print has started
    platform::ScopedSignalHandler printFailedHandler;
    platform::ScopedSignalHandler printFinishedHandler;
    unsigned printStage = 0;
    std::optional<std::string> printError;
    bool finished = false;

    static std::map<WebKitWebView*, std::shared_ptr<Job>>& active()
    {
        static std::map<WebKitWebView*, std::shared_ptr<Job>> jobs;
        return jobs;
    }

    void settle(Result result)
    {
        if (!outcome) {
            outcome = std::move(result);
        }
    }

    // Starts a wait; its answer must carry the returned stage.
    unsigned wait(std::chrono::milliseconds limit, std::function<void()> timedOut)
    {
        disarm();
        onTimeout = std::move(timedOut);
        timer = scheduler.postAfter(limit, [this] {
            ++stage;
            const std::function<void()> expired = std::move(onTimeout);
            expired();
        });
        return ++stage;
    }

    // Whether an answer of `answered` is still awaited; taking it ends the wait.
    bool accept(unsigned answered)
    {
        if (finished || answered != stage) {
            return false;
        }
        disarm();
        ++stage;
        return true;
    }

    void disarm() { timer.cancel(); }

    // A script is an expression, or with `asFunction` the body of an async
    // function whose returned promise is awaited.
    void evaluate(const std::string& script, std::function<void(JSCValue*, GError*)> answered,
                  std::function<void()> timedOut, bool asFunction = false)
    {
        struct Pending {
            std::weak_ptr<Job> job;
            unsigned stage;
            bool asFunction;
            std::function<void(JSCValue*, GError*)> answered;
        };
        const unsigned awaited = wait(asFunction ? limits.typesetting : limits.script, std::move(timedOut));
        const auto answer = [](GObject* source, GAsyncResult* result, gpointer data) {
            const std::unique_ptr<Pending> pending(static_cast<Pending*>(data));
            GError* error = nullptr;
            JSCValue* value =
                pending->asFunction
                    ? webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(source), result, &error)
                    : webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result, &error);
            if (const auto job = pending->job.lock(); job && job->accept(pending->stage)) {
                pending->answered(value, error);
            }
            g_clear_object(&value);
            g_clear_error(&error);
        };
        auto* pending = new Pending{weak_from_this(), awaited, asFunction, std::move(answered)};
        if (asFunction) {
            webkit_web_view_call_async_javascript_function(view.get(), script.c_str(),
                                                           static_cast<gssize>(script.size()), nullptr, nullptr,
                                                           nullptr, nullptr, answer, pending);
        } else {
            webkit_web_view_evaluate_javascript(view.get(), script.c_str(), static_cast<gssize>(script.size()),
                                                nullptr, nullptr, nullptr, answer, pending);
        }
    }

    // The print folder first: a page is never made ready for a print that cannot be written.
    void begin()
    {
        crashHandler = platform::ScopedSignalHandler::connect(
            view.get(), "web-process-terminated", G_CALLBACK(+[](Job* job) { job->webProcessEnded(); }), this,
            G_CONNECT_SWAPPED);
        const unsigned awaited = wait(limits.print, [this] {
            settle(failure(Failure::Kind::fileSystem, "the print folder was not made in time"));
            finish();
        });
        // Its answer may come after the job has ended, which then removes the folder.
        makingFolder = scheduler.runInBackground(
            [parent = scratchParent] { return makePrintFolder(parent); },
            [job = weak_from_this(), awaited](tl::expected<std::filesystem::path, std::string> made) {
                const std::shared_ptr<Job> self = job.lock();
                if (!self || !self->accept(awaited)) {
                    if (made) {
                        removeInBackground(std::move(*made));
                    }
                    return;
                }
                if (!made) {
                    self->settle(failure(Failure::Kind::fileSystem, made.error()));
                    self->finish();
                    return;
                }
                self->folder = std::move(*made);
                self->start();
            });
    }

    void start()
    {
        // While reading, the page draws diagrams, math and code as they near
        // the view; the printed page holds all of them. A page that cannot
        // finish in time is printed as far as it got.
        evaluate(
            "if (window.tolmmarkdownTypesetWholePage) { await window.tolmmarkdownTypesetWholePage(); } return true;",
            [this](JSCValue*, GError*) { prepare(); }, [this] { prepare(); }, true);
    }

    void prepare()
    {
        identifier = PrintPreparation::newIdentifier();
        evaluate(
            PrintPreparation::preparationScript(identifier, PrintPreparation::printStylesheetWithPage(darkPages)),
            [this](JSCValue* value, GError* error) { prepared(value, error); },
            [this] {
                settle(failure(Failure::Kind::script, "the print preparation did not answer in time"));
                cleanUp();
            });
    }

    void prepared(JSCValue* value, GError* error)
    {
        if (error != nullptr) {
            settle(failure(Failure::Kind::script, error->message));
            cleanUp();
        } else if (value == nullptr || !jsc_value_is_boolean(value) || !jsc_value_to_boolean(value)) {
            settle(failure(Failure::Kind::unavailable, "the page could not be prepared for print"));
            cleanUp();
        } else {
            printToFile();
        }
    }

    void printToFile()
    {
        GtkRoot* root = gtk_widget_get_root(GTK_WIDGET(view.get()));
        if (root == nullptr || !GTK_IS_WINDOW(root)) {
            settle(failure(Failure::Kind::unavailable, "the page is in no window"));
            cleanUp();
            return;
        }
        gchar* uri = g_filename_to_uri((folder / "article.pdf").c_str(), nullptr, nullptr);
        printedURI = uri;
        const platform::GObjectPtr<GtkPrintSettings> settings(newPDFPrintSettings(uri));
        g_free(uri);
        const platform::GObjectPtr<GtkPageSetup> setup(newPDFPageSetup());
        operation.reset(webkit_print_operation_new(view.get()));
        webkit_print_operation_set_print_settings(operation.get(), settings.get());
        webkit_print_operation_set_page_setup(operation.get(), setup.get());
        const unsigned awaited = wait(limits.print, [this] {
            RecentlyUsedExclusion::keepOut(printedURI);
            settle(failure(Failure::Kind::printFailed, "the print operation did not finish in time"));
            cleanUp();
        });
        printStage = awaited;
        printFailedHandler = platform::ScopedSignalHandler::connect(
            operation.get(), "failed", G_CALLBACK(+[](Job* job, GError* error) {
                job->printError = error != nullptr ? error->message : "failed";
            }),
            this, G_CONNECT_SWAPPED);
        printFinishedHandler = platform::ScopedSignalHandler::connect(
            operation.get(), "finished", G_CALLBACK(+[](Job* job) {
                // Whether it failed or not, GTK's file printer adds the file to the recently used files.
                RecentlyUsedExclusion::keepOut(job->printedURI);
                if (job->accept(job->printStage)) {
                    job->printed();
                }
            }),
            this, G_CONNECT_SWAPPED);
        webkit_print_operation_print(operation.get());
    }

    void printed()
    {
        if (printError) {
            settle(failure(Failure::Kind::printFailed, *printError));
            cleanUp();
            return;
        }
        // Reading and redrawing tens of megabytes would stall the window: a worker does it.
        const unsigned awaited = wait(limits.print, [this] {
            settle(failure(Failure::Kind::printFailed, "the redraw did not finish in time"));
            cleanUp();
        });
        redrawing = scheduler.runInBackground(
            [folder = folder, dark = darkPages]() -> Result {
                auto read = platform::readRegularFile(folder / "article.pdf", kMaximumPrintedBytes);
                // Freeing the file's blocks takes a while too: not on the main thread's clean-up.
                std::error_code ignored;
                std::filesystem::remove_all(folder, ignored);
                if (!read) {
                    return failure(Failure::Kind::fileSystem, read.error().message());
                }
                if (auto redrawn = redrawPages(read->bytes, dark)) {
                    return std::move(*redrawn);
                }
                return failure(Failure::Kind::invalidPDF, "the printed file is no PDF with pages");
            },
            [this, awaited](Result result) {
                if (accept(awaited)) {
                    folder.clear();  // the worker removed it
                    settle(std::move(result));
                    cleanUp();
                }
            });
    }

    // The clean-up script runs whatever happened before, unless the page is gone.
    void cleanUp()
    {
        if (processEnded) {
            finish();
            return;
        }
        evaluate(PrintPreparation::cleanupScript(identifier), [this](JSCValue*, GError*) { finish(); },
                 [this] { finish(); });
    }

    void webProcessEnded()
    {
        processEnded = true;
        settle(failure(Failure::Kind::printFailed, "the web process ended"));
        finish();
    }

    void finish()
    {
        if (finished) {
            return;
        }
        finished = true;
        disarm();
        ++stage;
        crashHandler.disconnect();
        printFailedHandler.disconnect();
        printFinishedHandler.disconnect();
        operation.reset();
        if (makingFolder) {
            keepUntilRun(std::move(makingFolder));
        }
        if (!folder.empty()) {
            removeInBackground(std::move(folder));
        }
        const std::shared_ptr<Job> self = shared_from_this();
        active().erase(view.get());
        view.reset();
        const std::function<void(Result)> answer = std::move(done);
        answer(outcome ? std::move(*outcome) : failure(Failure::Kind::printFailed, "no outcome"));
    }
};

void ArticlePDFExporter::exportPDF(WebKitWebView* view, bool darkPages, std::function<void(Result)> done,
                                   Limits limits, const std::filesystem::path& scratchParent)
{
    auto& active = Job::active();
    if (active.contains(view)) {
        refuse(std::move(done), {Failure::Kind::busy, "an export of this page runs"});
        return;
    }
    auto job = std::make_shared<Job>();
    job->view = platform::GObjectPtr<WebKitWebView>::retained(view);
    job->darkPages = darkPages;
    job->done = std::move(done);
    job->limits = limits;
    job->scratchParent = scratchParent.empty() ? std::filesystem::path(g_get_tmp_dir()) : scratchParent;
    active.emplace(view, job);
    job->begin();
}

bool ArticlePDFExporter::isExporting(WebKitWebView* view) { return Job::active().contains(view); }

GtkPageSetup* ArticlePDFExporter::newPDFPageSetup()
{
    GtkPageSetup* setup = gtk_page_setup_new();
    GtkPaperSize* a4 = gtk_paper_size_new(GTK_PAPER_NAME_A4);
    gtk_page_setup_set_paper_size(setup, a4);
    gtk_paper_size_free(a4);
    gtk_page_setup_set_orientation(setup, GTK_PAGE_ORIENTATION_PORTRAIT);
    gtk_page_setup_set_top_margin(setup, 54, GTK_UNIT_POINTS);
    gtk_page_setup_set_bottom_margin(setup, 54, GTK_UNIT_POINTS);
    gtk_page_setup_set_left_margin(setup, 54, GTK_UNIT_POINTS);
    gtk_page_setup_set_right_margin(setup, 54, GTK_UNIT_POINTS);
    return setup;
}

GtkPrintSettings* ArticlePDFExporter::newPDFPrintSettings(const char* fileURI)
{
    GtkPrintSettings* settings = gtk_print_settings_new();
    // The file printer is known by its translated name only.
    gtk_print_settings_set_printer(settings, g_dgettext("gtk40", "Print to File"));
    gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_URI, fileURI);
    gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_FILE_FORMAT, "pdf");
    gtk_print_settings_set_orientation(settings, GTK_PAGE_ORIENTATION_PORTRAIT);
    gtk_print_settings_set_scale(settings, 100);
    return settings;
}

} // namespace tolm::reader
