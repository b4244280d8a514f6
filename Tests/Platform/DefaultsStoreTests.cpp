/*
 * Checks a settings store that keeps tagged values in memory and saves them to one JSON file per
 * suite. A typical test sets values, then opens a second store with the same suite name to see
 * what reached the file; others write the file by hand first and look at what the store accepts,
 * preserves or sets aside. Further tests watch the directory, the log or the change signals to
 * check how writes happen. They share one settings directory, which the fixture deletes before
 * each test.
 */
#include "Platform/DefaultsStore.hpp"

#include "Support/AsNobody.hpp"
#include "Support/LogCapture.hpp"
#include "Support/TemporaryConfigHome.hpp"

#include <gtest/gtest.h>

#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace tolm::platform {
namespace {

namespace fs = std::filesystem;

std::string readFile(const fs::path& path)
{
    std::ifstream stream(path, std::ios::binary);
    std::ostringstream contents;
    contents << stream.rdbuf();
    return contents.str();
}

// The temporary stream is closed at the end of its statement, so the contents are in the file
// before a store opens it.
void writeFile(const fs::path& path, const std::string& contents)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << contents;
}

// Finds files by prefix: for x.json, names that start with x.json.corrupt- and have any ending.
// The settings directory must exist, since directory_iterator throws otherwise.
std::vector<fs::path> setAsideFiles(const DefaultsStore& store)
{
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(DefaultsStore::directory())) {
        if (entry.path().filename().string().starts_with(store.filePath().filename().string() + ".corrupt-")) {
            found.push_back(entry.path());
        }
    }
    return found;
}

// The levels of the settings file's log entries: a condition the store
// handles is a warning, never a critical (a programmer's error, fatal under
// G_DEBUG=fatal-criticals).
std::vector<GLogLevelFlags> fileLogLevels(const test::LogCapture& logs)
{
    std::vector<GLogLevelFlags> levels;
    for (const auto& entry : logs.messages()) {
        if (entry.category == "file") {
            levels.push_back(static_cast<GLogLevelFlags>(entry.level & G_LOG_LEVEL_MASK));
        }
    }
    return levels;
}

// Several tests count files in the directory, so each one starts with it removed. A plain file
// left at that path is removed as well.
class DefaultsStoreTest : public ::testing::Test {
protected:
    void SetUp() override { fs::remove_all(DefaultsStore::directory()); }
};

TEST_F(DefaultsStoreTest, KeepsEveryKindExactlyAcrossARestart)
{
    // A zero byte, a byte that is not UTF-8 and a quote could each be damaged if data were stored
    // as plain text.
    const DefaultsData bytes{0x00, 0x01, 0xFF, '\''};
    const std::vector<std::pair<std::string, DefaultsValue>> values = {
        {"text", DefaultsValue("18")},
        {"empty text", DefaultsValue("")},
        {"integer", DefaultsValue(18)},
        {"large integer", DefaultsValue(std::numeric_limits<std::int64_t>::min())},
        {"real", DefaultsValue(1.6)},
        {"whole real", DefaultsValue(17.0)},
        {"flag", DefaultsValue(false)},
        {"data", DefaultsValue(bytes)},
        {"empty data", DefaultsValue(DefaultsData{})},
        {"array", DefaultsValue(DefaultsArray{DefaultsValue(bytes), DefaultsValue("x"), DefaultsValue(2)})},
        {"empty array", DefaultsValue(DefaultsArray{})},
        {"dictionary", DefaultsValue(DefaultsDictionary{{"a", DefaultsValue(true)},
                                                        {"b", DefaultsValue(DefaultsArray{DefaultsValue(0.5)})}})},
        // Linux paths need not be UTF-8, and a text may hold NUL.
        {"non-UTF-8 text", DefaultsValue(std::string("/tmp/\xFF\xFE.md"))},
        {"text with NUL", DefaultsValue(std::string("a\0b", 3))},
        {"quotes and breaks", DefaultsValue("it's \"quoted\"\n\\")},
    };
    {
        DefaultsStore store("app.tolmmarkdown.kinds");
        for (const auto& [key, value] : values) {
            store.set(key, value);
        }
    }
    DefaultsStore reopened("app.tolmmarkdown.kinds");
    for (const auto& [key, value] : values) {
        const DefaultsValue* stored = reopened.value(key);
        ASSERT_NE(stored, nullptr) << key;
        EXPECT_EQ(*stored, value) << key;
        // The index tells the stored kind, so 17.0 must come back as a real and not as the integer
        // 17.
        EXPECT_EQ(stored->storage.index(), value.storage.index()) << key;
    }
    EXPECT_EQ(reopened.value("missing"), nullptr);
}

TEST_F(DefaultsStoreTest, NonFiniteRealsSurviveTheFileButReadAsAbsent)
{
    {
        DefaultsStore store("app.tolmmarkdown.nonfinite");
        store.set("nan", std::nan(""));
        store.set("inf", std::numeric_limits<double>::infinity());
        store.set("other", 1);
    }
    DefaultsStore store("app.tolmmarkdown.nonfinite");
    ASSERT_NE(store.value("nan"), nullptr);
    // NaN is not equal to itself, so it is tested with isnan; the infinity can be compared
    // directly.
    EXPECT_TRUE(std::isnan(*store.value("nan")->get<double>()));
    EXPECT_EQ(*store.value("inf")->get<double>(), std::numeric_limits<double>::infinity());
    // value still returns the stored real, while the three typed readers treat it as if the key
    // were missing.
    for (const char* key : {"nan", "inf"}) {
        EXPECT_EQ(store.number(key), std::nullopt) << key;
        EXPECT_EQ(store.text(key), std::nullopt) << key;
        EXPECT_EQ(store.boolean(key), std::nullopt) << key;
    }
    EXPECT_EQ(store.number("other"), 1.0);
}

TEST_F(DefaultsStoreTest, ReadsValuesAsOneKindLikeThePlatformDefaults)
{
    DefaultsStore store("app.tolmmarkdown.readings");
    store.set("text", "18");
    store.set("yes", " yes");
    store.set("true", "True");
    store.set("digits", "-007");
    store.set("zero", "000");
    store.set("no", "no");
    store.set("integer", 18);
    store.set("zero integer", 0);
    store.set("real", 1.5);
    store.set("flag", true);
    store.set("data", DefaultsData{1});
    store.set("array", DefaultsArray{});

    // Expected readings, kind by kind. Text does not read as a number, not even "-007", but it
    // does read as a flag: nonzero digits, yes and true give true, while 000 and no give false.
    // Numbers read as text and as flags. Data and arrays give false as a flag, whereas a missing
    // key gives nullopt.
    const struct {
        const char* key;
        std::optional<std::string> text;
        std::optional<double> number;
        std::optional<bool> boolean;
        bool hasData;
    } cases[] = {
        {"text", "18", std::nullopt, true, false},
        {"yes", " yes", std::nullopt, true, false},
        {"true", "True", std::nullopt, true, false},
        {"digits", "-007", std::nullopt, true, false},
        {"zero", "000", std::nullopt, false, false},
        {"no", "no", std::nullopt, false, false},
        {"integer", "18", 18.0, true, false},
        {"zero integer", "0", 0.0, false, false},
        {"real", "1.5", 1.5, true, false},
        {"flag", std::nullopt, std::nullopt, true, false},
        {"data", std::nullopt, std::nullopt, false, true},
        {"array", std::nullopt, std::nullopt, false, false},
        {"missing", std::nullopt, std::nullopt, std::nullopt, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(store.text(c.key), c.text) << c.key;
        EXPECT_EQ(store.number(c.key), c.number) << c.key;
        EXPECT_EQ(store.boolean(c.key), c.boolean) << c.key;
        EXPECT_EQ(store.data(c.key).has_value(), c.hasData) << c.key;
    }
}

TEST_F(DefaultsStoreTest, ANewInstanceReadsEveryChangeFromAPrivateFile)
{
    DefaultsStore store("app.tolmmarkdown.writes");
    store.set("a", 1);
    // Answered from memory before any write, and by a new instance, which
    // waits for the write.
    EXPECT_EQ(store.number("a"), 1.0);
    EXPECT_EQ(DefaultsStore("app.tolmmarkdown.writes").number("a"), 1.0);

    struct stat info {};
    ASSERT_EQ(::stat(store.filePath().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600U);

    store.remove("a");
    EXPECT_FALSE(DefaultsStore("app.tolmmarkdown.writes").contains("a"));
    // No temporary files are left behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(DefaultsStore::directory()), fs::directory_iterator()), 1);
}

TEST_F(DefaultsStoreTest, ABurstOfChangesIsWrittenOnce)
{
    DefaultsStore store("app.tolmmarkdown.burst");
    store.set("seed", 0);
    // The first write is finished before the watch begins, so the directory exists and this write
    // is not counted.
    store.flush();
    const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    // A move into the directory is reported once per replacement of the file, so events of this
    // kind count completed writes, not the sets behind them.
    ASSERT_GE(inotify_add_watch(watch, DefaultsStore::directory().c_str(), IN_MOVED_TO), 0);

    for (int i = 0; i < 500; ++i) {
        store.set("position", i);
    }
    store.flush();

    int replacements = 0;
    alignas(inotify_event) char events[4096];
    // The descriptor does not block, so read returns -1 once the queue is empty and the loop ends.
    for (ssize_t length; (length = ::read(watch, events, sizeof events)) > 0;) {
        for (char* at = events; at < events + length;) {
            const auto* event = reinterpret_cast<const inotify_event*>(at);
            replacements += event->len > 0 && store.filePath().filename() == event->name;
            // Records vary in length: a fixed header, then len bytes that hold the name and its
            // padding.
            at += sizeof(inotify_event) + event->len;
        }
    }
    ::close(watch);
    // One, or two when a write had already begun as the burst started.
    EXPECT_GE(replacements, 1);
    EXPECT_LE(replacements, 2);
    EXPECT_EQ(DefaultsStore("app.tolmmarkdown.burst").number("position"), 499.0);
}

TEST_F(DefaultsStoreTest, TheFileIsAlwaysAWholeVersionWhileWritesGoOn)
{
    DefaultsStore store("app.tolmmarkdown.whole");
    store.set("filler", std::string(64 * 1024, 'x'));
    store.flush();
    std::atomic<bool> done = false;
    std::atomic<int> reads = 0;
    std::atomic<int> broken = 0;
    std::thread reader([&] {
        while (!done) {
            const std::string contents = readFile(store.filePath());
            ++reads;
            // A whole file starts with a brace line and ends with one, so an empty or cut-off file
            // adds 1 to broken.
            broken += !(contents.starts_with("{\n") && contents.ends_with("\n}\n"));
        }
    });
    for (int round = 0; round < 40; ++round) {
        store.set("round", round);
        // The size differs in every round, from 65536 bytes up to 65536 + 39 * 512 = 85504, and
        // the flush keeps the rounds from merging into one write.
        store.set("filler", std::string(64 * 1024 + round * 512, 'y'));
        store.flush();
    }
    done = true;
    reader.join();
    EXPECT_GT(reads, 0);
    EXPECT_EQ(broken, 0);
}

TEST_F(DefaultsStoreTest, WritesThroughASymbolicLinkToItsTarget)
{
    const fs::path target = DefaultsStore::directory() / "elsewhere" / "settings";
    writeFile(target, R"({"a": {"integer": 1}})");
    fs::create_symlink(target, DefaultsStore::directory() / "app.tolmmarkdown.linked.json");

    DefaultsStore store("app.tolmmarkdown.linked");
    EXPECT_EQ(store.number("a"), 1.0);
    store.set("b", 2);
    // Replacing the link itself by a rename would leave an ordinary file here and the target out
    // of date.
    EXPECT_TRUE(fs::is_symlink(store.filePath()));
    EXPECT_EQ(DefaultsStore("app.tolmmarkdown.linked").number("b"), 2.0);
}

TEST_F(DefaultsStoreTest, SignalsAKeyOnlyWhenItsValueChanges)
{
    DefaultsStore store("app.tolmmarkdown.signals");
    int aChanges = 0;
    int bChanges = 0;
    store.signalChanged("a").connect([&] { ++aChanges; });
    store.signalChanged("b").connect([&] { ++bChanges; });

    store.set("a", 1);
    store.set("a", 1);
    EXPECT_EQ(aChanges, 1);
    store.set("a", 1.0);  // another kind is another value
    EXPECT_EQ(aChanges, 2);
    // Storing NaN signals both times, because NaN does not equal itself: 2 + 2 = 4.
    store.set("a", std::nan(""));
    store.set("a", std::nan(""));
    EXPECT_EQ(aChanges, 4);
    store.remove("b");
    EXPECT_EQ(bChanges, 0);
    store.set("b", "");
    store.remove("b");
    EXPECT_EQ(bChanges, 2);
    store.removeAll();
    EXPECT_EQ(aChanges, 5);
    EXPECT_EQ(bChanges, 2);
}

TEST_F(DefaultsStoreTest, WritesOneReadableMemberPerLine)
{
    DefaultsStore store("app.tolmmarkdown.format");
    store.set("readingFontSize", 17.0);
    store.set("appearance", "dark");
    store.set("lastDocumentPath", std::string("/d/\xFF"));
    store.set("bookmarks", DefaultsArray{DefaultsValue(DefaultsData{1, 2})});
    store.set("nan", std::nan(""));
    store.flush();
    // Members come out sorted by key, not in the order they were set. Text that is not UTF-8 goes
    // into textBytes as Base64: the bytes of /d/ and FF give L2Qv/w==. The data bytes 1 and 2 give
    // AQI=. JSON has no number for NaN, so it is written as a string.
    EXPECT_EQ(readFile(store.filePath()), "{\n"
                                          R"("appearance": {"text":"dark"},)" "\n"
                                          R"("bookmarks": {"array":[{"data":"AQI="}]},)" "\n"
                                          R"("lastDocumentPath": {"textBytes":"L2Qv/w=="},)" "\n"
                                          R"("nan": {"real":"nan"},)" "\n"
                                          R"("readingFontSize": {"real":17.0})" "\n"
                                          "}\n");
}

TEST_F(DefaultsStoreTest, IgnoresHandWrittenValuesOfNoKnownKind)
{
    const std::string deep = std::string(200, '[') + std::string(200, ']');
    // Each round wraps the value in an object and an array, so 200 rounds add 400 levels. Every
    // level is a well-formed tagged value, so depth is the one reason to refuse it.
    std::string tooDeep = R"({"text":"x"})";
    for (int i = 0; i < 200; ++i) {
        tooDeep = R"({"array":[)" + tooDeep + "]}";
    }
    // The file as a whole is valid JSON, so values are refused key by key. The huge integer is
    // 2^64 - 1, past the signed 64-bit range; AQ lacks its Base64 padding; the bad real is spelt
    // NaN where the store writes nan; one bad element rejects its whole array.
    writeFile(DefaultsStore::directory() / "app.tolmmarkdown.hand.json",
              R"({"integer": {"integer": -5}, "whole real": {"real": 2}, "infinite": {"real": "-inf"},)"
              R"( "strings": {"array": [{"text": "a"}, {"text": "b"}]},)"
              R"( "dictionary": {"dictionary": {"k": {"flag": false}}},)"
              R"( "huge integer": {"integer": 18446744073709551615}, "fraction as integer": {"integer": 1.5},)"
              R"( "untagged": 5, "unknown kind": {"colour": "red"}, "two kinds": {"text": "a", "flag": true},)"
              R"( "text of a number": {"text": 5}, "bad Base64": {"data": "AQ"}, "bad real": {"real": "NaN"},)"
              R"( "bad element": {"array": [{"text": "a"}, 5]}, "deep": )" + deep + R"(,)"
              R"( "too deep": )" + tooDeep + "}");
    DefaultsStore store("app.tolmmarkdown.hand");
    EXPECT_EQ(*store.value("integer"), DefaultsValue(-5));
    EXPECT_EQ(*store.value("whole real"), DefaultsValue(2.0));
    EXPECT_EQ(*store.value("infinite"), DefaultsValue(-std::numeric_limits<double>::infinity()));
    EXPECT_EQ(*store.value("strings"), DefaultsValue(DefaultsArray{DefaultsValue("a"), DefaultsValue("b")}));
    EXPECT_EQ(*store.value("dictionary"), DefaultsValue(DefaultsDictionary{{"k", DefaultsValue(false)}}));
    for (const char* key : {"huge integer", "fraction as integer", "untagged", "unknown kind", "two kinds",
                            "text of a number", "bad Base64", "bad real", "bad element", "deep", "too deep"}) {
        EXPECT_FALSE(store.contains(key)) << key;
    }
    EXPECT_TRUE(setAsideFiles(store).empty());

    // Left for the user to mend: a later write keeps them as they were, until
    // their own key is set or removed.
    store.set("written", 1);
    store.set("untagged", 6);
    store.remove("unknown kind");
    store.flush();
    const std::string rewritten = readFile(store.filePath());
    EXPECT_NE(rewritten.find(R"("huge integer": {"integer":18446744073709551615})"), std::string::npos);
    EXPECT_NE(rewritten.find(R"("two kinds": {"flag":true,"text":"a"})"), std::string::npos);
    EXPECT_EQ(rewritten.find("colour"), std::string::npos);
    DefaultsStore reopened("app.tolmmarkdown.hand");
    EXPECT_EQ(reopened.number("untagged"), 6.0);
    EXPECT_EQ(reopened.number("written"), 1.0);
    EXPECT_FALSE(reopened.contains("too deep"));
    // contains says no, yet the member is still in the file, as nothing set or removed its key.
    EXPECT_NE(readFile(store.filePath()).find(R"("too deep": )"), std::string::npos);
}

TEST_F(DefaultsStoreTest, SetsAsideAFileItCannotReadAndStartsEmpty)
{
    // This has no closing brace, so it is cut short as well as deep; a later case adds the brace
    // and leaves only the depth.
    const std::string deep = R"({"a": )" + std::string(100000, '[') + std::string(100000, ']');
    const struct {
        const char* name;
        std::string contents;
    } cases[] = {
        {"not JSON", "this is not a settings file"},
        {"binary", std::string("\x00\xFF\xFE{\"a\"", 6)},
        {"an array", R"([{"a": {"flag": true}}])"},
        {"truncated", R"({"a": {"integer": 1}, "b": {)"},
        {"number too large", R"({"a": {"real": 1e999}})"},
        {"invalid UTF-8", "{\"a\xFF\": {\"flag\": true}}"},
        {"deeply nested", deep},
        {"deeply nested but complete", deep + "}"},
        {"larger than a settings file may be", R"({"a": {"text": ")" + std::string(5 << 20, 'x') + R"("}})"},
        {"empty", ""},
    };
    for (const auto& c : cases) {
        // Each case needs an empty directory, since exactly one file set aside is expected below.
        fs::remove_all(DefaultsStore::directory());
        const fs::path file = DefaultsStore::directory() / "app.tolmmarkdown.corrupt.json";
        writeFile(file, c.contents);

        test::LogCapture logs;
        DefaultsStore store("app.tolmmarkdown.corrupt");
        EXPECT_EQ(fileLogLevels(logs), std::vector{G_LOG_LEVEL_WARNING}) << c.name;
        EXPECT_FALSE(store.contains("a")) << c.name;
        const auto setAside = setAsideFiles(store);
        ASSERT_EQ(setAside.size(), 1U) << c.name;
        EXPECT_EQ(readFile(setAside[0]), c.contents) << c.name;
        EXPECT_FALSE(fs::exists(file)) << c.name;

        // After the move the store works like a new one, and its next write makes a fresh file.
        store.set("b", true);
        EXPECT_EQ(DefaultsStore("app.tolmmarkdown.corrupt").boolean("b"), true) << c.name;
    }
}

TEST_F(DefaultsStoreTest, SettingsThatCannotBeWrittenAreKeptAndLoggedAsAWarning)
{
    // Where the settings folder should be, a file: neither the folder nor the
    // settings file in it can be made.
    writeFile(DefaultsStore::directory(), "not a folder");
    test::LogCapture logs;
    {
        // The store is destroyed while a file still blocks the folder, so a last attempt to write
        // also fails before the log is read.
        DefaultsStore store("app.tolmmarkdown.unwritable");
        store.set("kept", 7);
        EXPECT_EQ(store.number("kept"), 7.0);
    }
    fs::remove(DefaultsStore::directory());
    const auto levels = fileLogLevels(logs);
    ASSERT_FALSE(levels.empty());
    EXPECT_EQ(std::count(levels.begin(), levels.end(), G_LOG_LEVEL_WARNING), std::ssize(levels));
}

TEST_F(DefaultsStoreTest, FilesSetAsideInTheSameSecondKeepTheirOwnNames)
{
    const fs::path file = DefaultsStore::directory() / "app.tolmmarkdown.again.json";
    const std::vector<std::string> contents = {"first broken file", "second broken file", "third broken file"};
    for (const auto& broken : contents) {
        writeFile(file, broken);
        // Opening a store is enough to set the broken file aside; the temporary is destroyed at
        // once, and the next round writes a new file in the same place.
        DefaultsStore{"app.tolmmarkdown.again"};
    }
    std::vector<std::string> setAside;
    for (const auto& path : setAsideFiles(DefaultsStore("app.tolmmarkdown.again"))) {
        setAside.push_back(readFile(path));
    }
    // Directory order is unspecified, so the texts are sorted; the expected list is already in
    // alphabetical order. A reused name would have lost one of the three.
    std::sort(setAside.begin(), setAside.end());
    EXPECT_EQ(setAside, contents);
}

TEST_F(DefaultsStoreTest, NeverBlocksOnAFifoOrReadsAFolder)
{
    fs::create_directories(DefaultsStore::directory());
    // Opening a FIFO for reading normally waits for a writer, and none ever comes here, so a store
    // that did so would hang the test.
    ASSERT_EQ(::mkfifo((DefaultsStore::directory() / "app.tolmmarkdown.fifo.json").c_str(), 0600), 0);
    fs::create_directories(DefaultsStore::directory() / "app.tolmmarkdown.folder.json");

    DefaultsStore fifo("app.tolmmarkdown.fifo");
    EXPECT_EQ(setAsideFiles(fifo).size(), 1U);
    DefaultsStore folder("app.tolmmarkdown.folder");
    EXPECT_EQ(setAsideFiles(folder).size(), 1U);
    folder.set("a", 1);
    EXPECT_EQ(DefaultsStore("app.tolmmarkdown.folder").number("a"), 1.0);
}

TEST_F(DefaultsStoreTest, UnreadableFileIsSetAsideWhenRunningWithoutPrivileges)
{
    const fs::path file = DefaultsStore::directory() / "app.tolmmarkdown.locked.json";
    writeFile(file, "{'a': <1>}");
    fs::permissions(file, fs::perms::none);
    // The folder is opened up while the test still has its own privileges, because setting the
    // file aside means renaming it in that folder.
    test::AsNobody::openToEveryone(DefaultsStore::directory());
    test::AsNobody nobody;
    // Root can read a file with no permission bits, so the test means nothing unless the user
    // really changed.
    if (!nobody.changed()) {
        GTEST_SKIP() << "cannot drop privileges";
    }
    DefaultsStore store("app.tolmmarkdown.locked");
    EXPECT_FALSE(store.contains("a"));
    EXPECT_EQ(setAsideFiles(store).size(), 1U);
}

TEST_F(DefaultsStoreTest, UITestSuiteIsPerProcessAndStartsEmpty)
{
    // The name holds the process id, so a file left by an earlier process with the same id could
    // be picked up. One is planted here to show that it is not.
    const fs::path file =
        DefaultsStore::directory() / ("app.tolmmarkdown.uitest." + std::to_string(::getpid()) + ".json");
    writeFile(file, R"({"left": {"text": "over"}})");

    auto store = DefaultsStore::makeUITestSuite();
    EXPECT_EQ(store->suiteName(), "app.tolmmarkdown.uitest." + std::to_string(::getpid()));
    EXPECT_EQ(store->filePath(), file);
    EXPECT_FALSE(store->contains("left"));
    // An ordinary store of the same name finds nothing either, so the old contents are gone from
    // the file and not just from memory.
    EXPECT_FALSE(DefaultsStore(store->suiteName()).contains("left"));
}

TEST_F(DefaultsStoreTest, RefusesSuiteNamesThatAreNotPlainFileNames)
{
    for (std::string name : {std::string(), std::string("."), std::string(".."), std::string("../x"),
                             std::string("a/b"), std::string("a\0b", 3)}) {
        // The braces matter: as a statement, DefaultsStore(name) would declare a variable called
        // name and never pass the string.
        EXPECT_THROW(DefaultsStore{name}, std::invalid_argument) << name;
    }
    EXPECT_EQ(DefaultsStore().filePath(), DefaultsStore::directory() / "app.tolmmarkdown.json");
}

TEST_F(DefaultsStoreTest, RefusesKeysThatAreNotText)
{
    DefaultsStore store("app.tolmmarkdown.keys");
    // One key is not UTF-8 and the other holds a NUL. Neither may keep the valid key after them
    // from reaching the file.
    store.set(std::string("\xFF"), 1);
    store.set(std::string("a\0b", 3), 1);
    store.set("ok", 1);
    EXPECT_FALSE(store.contains(std::string("\xFF")));
    EXPECT_TRUE(DefaultsStore("app.tolmmarkdown.keys").contains("ok"));
}

} // namespace
} // namespace tolm::platform
