#include "Scenarios/ScenarioHarness.hpp"

#include "Platform/GObjectPtr.hpp"
#include "Reader/Gtk/ReaderScreen.hpp"
#include "Reader/Gtk/ReadingWebView.hpp"
#include "Session/DocumentOpener.hpp"
#include "Session/FolderListing.hpp"
#include "Session/RenderedPageExporting.hpp"
#include "Session/WorkspaceSession.hpp"
#include "Support/ControllerEvents.hpp"
#include "Support/FileChooserLookup.hpp"
#include "Support/PageScriptEvaluation.hpp"
#include "Support/ToplevelWindows.hpp"
#include "Support/WidgetLookup.hpp"
#include "Workspace/Gtk/SidebarRowWidget.hpp"
#include "Workspace/ListedFolder.hpp"

#include <unistd.h>

#include <cstdlib>

#include <algorithm>

namespace tolm::scenario {
namespace {

// Printing and PDF export go to a file, never to a printer of the machine.
const bool kFilePrinterOnly = (::setenv("GTK_PRINT_BACKENDS", "file", 1), true);

// Every toplevel window on screen: the main window, its dialogs and choosers.
std::vector<GtkWidget*> shownToplevels()
{
    std::vector<GtkWidget*> shown = test::toplevelWindows();
    std::erase_if(shown, [](GtkWidget* window) { return !gtk_widget_get_visible(window); });
    return shown;
}

std::filesystem::path chosenPath(GtkWidget* chooser)
{
    GFile* file = gtk_file_chooser_get_file(GTK_FILE_CHOOSER(chooser));
    char* path = file != nullptr ? g_file_get_path(file) : nullptr;
    std::filesystem::path chosen = path != nullptr ? path : "";
    g_free(path);
    g_clear_object(&file);
    return chosen;
}

std::filesystem::path shownFolder(GtkWidget* chooser)
{
    const platform::GObjectPtr<GFile> folder(gtk_file_chooser_get_current_folder(GTK_FILE_CHOOSER(chooser)));
    char* path = folder ? g_file_get_path(folder.get()) : nullptr;
    std::filesystem::path shown = path != nullptr ? path : "";
    g_free(path);
    return shown;
}

} // namespace

void Scenario::SetUp()
{
    launch({"-TolmMarkdownUITest", "-TolmMarkdownSkipOnboarding"});
}

void Scenario::TearDown()
{
    window_ = nullptr;
    app_.reset();
    // The next journey in this process must meet none of this one's windows.
    EXPECT_TRUE(waitFor([] { return shownToplevels().empty(); }, 10s)) << "a window outlived its application";
}

void Scenario::launch(std::vector<std::string> arguments)
{
    std::vector<const char*> argv{"tolm-markdown"};
    for (const auto& argument : arguments) {
        argv.push_back(argument.c_str());
    }
    static int count = 0;
    app_ = std::make_unique<app::TolmMarkdownApp>(
        services::LaunchArguments::parse(static_cast<int>(argv.size()), argv.data()),
        "app.tolmmarkdown.scenario.p" + std::to_string(::getpid()) + "n" + std::to_string(++count));
    ASSERT_TRUE(app_->application().register_application());
    // As a launch does: the application's activation opens the first window.
    app_->application().activate();
    ASSERT_TRUE(waitFor([&] { return !app_->browserWindows().empty(); }));
    window_ = app_->browserWindows().front();
    ASSERT_TRUE(waitFor([&] { return window_->get_mapped() && session().didStart.get(); }));
}

session::WorkspaceSession& Scenario::session()
{
    return window_->session();
}

bool Scenario::windowClosed() const
{
    const auto open = app_->browserWindows();
    return std::find(open.begin(), open.end(), window_) == open.end() || !window_->get_visible();
}

bool Scenario::press(const std::string& accelerator)
{
    for (const auto& name : app_->application().get_actions_for_accel(accelerator)) {
        const std::string detailed = name;
        const auto dot = detailed.find('.');
        const std::string scope = detailed.substr(0, dot);
        const std::string action = detailed.substr(dot + 1);
        Glib::RefPtr<Gio::Action> found =
            scope == "win" ? window_->lookup_action(action) : app_->application().lookup_action(action);
        // GTK passes a disabled action's keys on to the next action bound to them.
        if (found && found->get_enabled()) {
            found->activate();
            return true;
        }
    }
    return false;
}

bool Scenario::chooseMenuItem(const std::string& detailedAction)
{
    const auto dot = detailedAction.find('.');
    const std::string action = detailedAction.substr(dot + 1);
    Glib::RefPtr<Gio::Action> found =
        detailedAction.starts_with("win.") ? window_->lookup_action(action) : app_->application().lookup_action(action);
    if (!found || !found->get_enabled()) {
        return false;
    }
    found->activate();
    return true;
}

GtkTextView* Scenario::sourceView()
{
    auto* view = test::findByName(*window_, "source-editor");
    return view != nullptr ? GTK_TEXT_VIEW(view->gobj()) : nullptr;
}

void Scenario::type(const std::string& text)
{
    GtkTextView* view = sourceView();
    ASSERT_NE(view, nullptr) << "no source editor to type into";
    gtk_widget_grab_focus(GTK_WIDGET(view));
    GtkTextBuffer* buffer = gtk_text_view_get_buffer(view);
    // What the view does with the characters its input method commits.
    gtk_text_buffer_begin_user_action(buffer);
    gtk_text_buffer_insert_interactive_at_cursor(buffer, text.data(), static_cast<int>(text.size()), TRUE);
    gtk_text_buffer_end_user_action(buffer);
}

void Scenario::placeCaret(int offset)
{
    GtkTextView* view = sourceView();
    ASSERT_NE(view, nullptr);
    GtkTextBuffer* buffer = gtk_text_view_get_buffer(view);
    GtkTextIter at;
    gtk_text_buffer_get_iter_at_offset(buffer, &at, offset);
    gtk_text_buffer_place_cursor(buffer, &at);
}

int Scenario::caretOffset()
{
    GtkTextView* view = sourceView();
    if (view == nullptr) {
        return -1;
    }
    GtkTextBuffer* buffer = gtk_text_view_get_buffer(view);
    GtkTextIter at;
    gtk_text_buffer_get_iter_at_mark(buffer, &at, gtk_text_buffer_get_insert(buffer));
    return gtk_text_iter_get_offset(&at);
}

bool Scenario::clickButton(const std::string& label)
{
    for (GtkWidget* toplevel : shownToplevels()) {
        auto* button = test::findButton(*Glib::wrap(toplevel), label);
        if (button != nullptr && button->is_sensitive() && button->get_mapped()) {
            test::click(button);
            return true;
        }
    }
    return false;
}

workspace::SidebarRowWidget* Scenario::sidebarRow(const std::string& title)
{
    for (auto* widget : test::descendants(*window_)) {
        auto* row = dynamic_cast<workspace::SidebarRowWidget*>(widget);
        if (row != nullptr && row->get_mapped() && row->row().title == title) {
            return row;
        }
    }
    return nullptr;
}

bool Scenario::clickSidebarRow(const std::string& title)
{
    auto* row = sidebarRow(title);
    if (row != nullptr) {
        test::clickWith(*row, GDK_BUTTON_PRIMARY);
    }
    return row != nullptr;
}

bool Scenario::choose(const std::filesystem::path& path)
{
    GtkWidget* chooser = nullptr;
    if (!waitFor([&] { return (chooser = test::shownFileChooser()) != nullptr; })) {
        return false;
    }
    auto* fileChooser = GTK_FILE_CHOOSER(chooser);
    const bool saving = gtk_file_chooser_get_action(fileChooser) == GTK_FILE_CHOOSER_ACTION_SAVE;
    const auto answer = [&] {
        if (saving) {
            // The name field takes a whole path, which wins over whatever
            // folder the panel goes on to show.
            gtk_file_chooser_set_current_name(fileChooser, path.c_str());
        } else {
            const platform::GObjectPtr<GFile> file(g_file_new_for_path(path.c_str()));
            gtk_file_chooser_set_file(fileChooser, file.get(), nullptr);
        }
    };
    // A chooser with a parent window goes on to the folder it was opened on
    // during its first turns and drops an answer given before: the answer is
    // given again until it stands, and taken once it holds over a few quiet
    // turns. A folder panel keeps its first answer. An open panel is answered
    // once it shows its starting folder, and again only if it went back from
    // the file's folder: each answer makes it read that folder anew, so
    // answering it while it reads makes it wander between folders for good.
    const bool selectsFolder = gtk_file_chooser_get_action(fileChooser) == GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER;
    const bool opensFile = !saving && !selectsFolder;
    if (opensFile) {
        waitFor([&] { return !shownFolder(chooser).empty(); });
        settle();
    }
    answer();
    bool reachedFolder = false;
    const bool held = waitFor([&] {
        if (chosenPath(chooser) != path) {
            const bool inFolder = shownFolder(chooser) == path.parent_path();
            const bool wentBack = reachedFolder && !inFolder;
            reachedFolder = reachedFolder || inFolder;
            if (saving || (opensFile && wentBack)) {
                reachedFolder = false;
                answer();
            }
            return false;
        }
        settle();
        return chosenPath(chooser) == path;
    });
    if (!held) {
        return false;
    }
    gtk_dialog_response(GTK_DIALOG(chooser), GTK_RESPONSE_ACCEPT);
    return waitFor([] { return test::shownFileChooser() == nullptr; });
}

AdwMessageDialog* Scenario::shownAlert(const std::string& name)
{
    GtkWidget* dialog = nullptr;
    waitFor([&] {
        for (GtkWidget* toplevel : shownToplevels()) {
            if (ADW_IS_MESSAGE_DIALOG(toplevel) && name == gtk_widget_get_name(toplevel)) {
                dialog = toplevel;
                return true;
            }
        }
        return false;
    });
    return dialog != nullptr ? ADW_MESSAGE_DIALOG(dialog) : nullptr;
}

bool Scenario::answerAlert(const std::string& name, const std::string& response)
{
    AdwMessageDialog* dialog = shownAlert(name);
    return dialog != nullptr && respond(dialog, response);
}

bool Scenario::respond(AdwMessageDialog* dialog, const std::string& response)
{
    // A click, as a user answers: the dialog gives its response and closes.
    // Its response alone would leave it on screen with nobody holding it.
    const char* label = adw_message_dialog_get_response_label(dialog, response.c_str());
    auto* button = label != nullptr ? test::findButton(*Glib::wrap(GTK_WIDGET(dialog)), label) : nullptr;
    if (button == nullptr) {
        return false;
    }
    test::click(button);
    return true;
}

bool Scenario::waitFor(const std::function<bool()>& condition, std::chrono::milliseconds deadline)
{
    return test::spinUntil(condition, deadline);
}

void Scenario::openFolder(const std::filesystem::path& folder)
{
    ASSERT_TRUE(press("<Control><Shift>o"));
    ASSERT_TRUE(choose(folder));
    ASSERT_TRUE(waitFor([&] {
        const auto& listed = session().folderListing().folders.get();
        return std::any_of(listed.begin(), listed.end(), [&](const auto& item) {
            return item->url == folder && item->activity.get() == workspace::FolderActivity::ready;
        });
    }));
}

void Scenario::openDocument(const std::filesystem::path& file)
{
    session().documentOpener().openDocument(file, true, std::nullopt, false, std::string("sidebar"));
    ASSERT_TRUE(waitFor(
        [&] {
            const auto& document = session().document.get();
            return document && document->url == file && pageReady();
        },
        60s));
}

bool Scenario::pageReady()
{
    const auto exporter = session().renderedPageExporter.lock();
    return exporter && exporter->isReadyForExport();
}

std::string Scenario::pageText(const std::string& script)
{
    auto* view = window_->readerScreen().readingWebView();
    if (view == nullptr) {
        return {};
    }
    const auto result = test::evaluateInPage(view->webView(), script, 30s);
    const auto* text = std::get_if<std::string>(&result);
    return text != nullptr ? *text : std::string();
}

void Scenario::startEditing()
{
    ASSERT_TRUE(press("<Control><Shift>e"));
    ASSERT_TRUE(waitFor([&] { return sourceView() != nullptr && gtk_widget_get_mapped(GTK_WIDGET(sourceView())); }));
    // The editor puts its caret where reading was on its next turns.
    settle();
}

void Scenario::settle()
{
    for (int turn = 0; turn < 5; ++turn) {
        for (int event = 0; event < 1000 && g_main_context_iteration(nullptr, FALSE); ++event) {
        }
    }
}

} // namespace tolm::scenario
