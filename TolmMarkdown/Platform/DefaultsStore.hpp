#pragma once

#include "Platform/BackgroundSaver.hpp"
#include "Platform/DefaultsValue.hpp"

#include <sigc++/signal.h>

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace tolm::platform {

// The user's small settings and state: typed values by key, one file per suite
// under $XDG_CONFIG_HOME/tolm-markdown/. Reads answer from memory; a change
// rewrites the suite's file (temporary file, fsync, rename) on a thread of the
// store's own shortly afterwards, so the main loop never waits for the disk
// and a burst of changes costs one write. Destruction, flush() and a new
// instance of the same suite wait for what is pending. A file that cannot be
// read is logged, set aside beside itself and read as empty: the program
// always starts. A value of no known kind inside a readable file is ignored
// but written back as it was. Main thread only, and one instance per suite in
// use at a time: each write replaces the whole file with what that instance
// holds.
class DefaultsStore {
public:
    static constexpr std::string_view kStandardSuite = "app.tolmmarkdown";
    static constexpr std::string_view kUITestSuitePrefix = "app.tolmmarkdown.uitest.";

    // The folder that holds every suite's file.
    static std::filesystem::path directory();

    // The suite of this name, read from its file. Names are plain file names:
    // an empty name, "." , ".." or one holding "/" or NUL is refused with
    // std::invalid_argument.
    explicit DefaultsStore(std::string suiteName = std::string(kStandardSuite));

    // The UI-test suite of this process ("app.tolmmarkdown.uitest." + pid),
    // emptied so that every run starts from nothing.
    static std::unique_ptr<DefaultsStore> makeUITestSuite();

    ~DefaultsStore();

    DefaultsStore(const DefaultsStore&) = delete;
    DefaultsStore& operator=(const DefaultsStore&) = delete;

    const std::string& suiteName() const { return suiteName_; }
    const std::filesystem::path& filePath() const { return filePath_; }

    // Absent is not empty: nullptr only when the key holds nothing.
    const DefaultsValue* value(std::string_view key) const;
    bool contains(std::string_view key) const { return value(key) != nullptr; }

    // Readings of a value as one kind, in the manner of the platform defaults:
    // - text: a text, or a number as its decimal text;
    // - number: an integer or a real;
    // - boolean: a flag; a number is true when not zero; a text is true when it
    //   starts with Y, y, T, t or a non-zero digit; false for any other value.
    // A real that is not finite reads as absent everywhere, so it never reaches
    // a conversion, a slider or a page.
    std::optional<std::string> text(std::string_view key) const;
    std::optional<double> number(std::string_view key) const;
    std::optional<bool> boolean(std::string_view key) const;
    std::optional<DefaultsData> data(std::string_view key) const;

    // Stores, and writes soon, also when the value is unchanged. Keys must be
    // valid UTF-8 without NUL; another key is logged and ignored.
    void set(std::string_view key, DefaultsValue value);
    void remove(std::string_view key);
    void removeAll();

    // Returns once every change made so far is in the file (or its write
    // failed and was logged).
    void flush();

    // Emitted after the key's value changed (set to a different value, or
    // removed while present).
    sigc::signal<void()>& signalChanged(std::string_view key);

private:
    void load();
    // On the saver's thread.
    void save() const;
    void notify(std::string_view key);
    void forgetUnreadable(std::string_view key);

    std::string suiteName_;
    std::filesystem::path filePath_;
    DefaultsDictionary values_;
    // Members of the file that hold no value this program knows, as their JSON
    // text: written back unchanged until their key is set or removed.
    std::map<std::string, std::string, std::less<>> unreadable_;
    std::map<std::string, sigc::signal<void()>, std::less<>> signals_;
    // Held by the main thread while it changes values_ or unreadable_, and by
    // the saver while it copies them.
    mutable std::mutex stateLock_;
    // Last: its thread ends, writing what is pending, before the state it reads goes.
    BackgroundSaver saver_;
};

} // namespace tolm::platform
