/*
 * Exercises RecentStore, which keeps recently opened files and folders, newest first, as a JSON
 * array under one defaults key, and the functions that title and filter its items. Recording,
 * removing and a successful replace change the list and save it, while setItems changes the list
 * alone and needs a separate save. The limit of twelve is applied when recording, not when
 * loading. Stored data that cannot be read gives an empty list and one warning, and the bytes stay
 * in place. Time comes from a fake clock, and warnings are caught with LogCapture.
 */
#include "Services/RecentStore.hpp"

#include "Support/DefaultsFixture.hpp"
#include "Support/LogCapture.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tolm::services {
namespace {

platform::DefaultsData bytes(const std::string& text) { return platform::DefaultsData(text.begin(), text.end()); }

// Reduces items to their paths, so that tests of order and membership do not have to repeat names,
// times and bookmarks.
std::vector<std::string> paths(const std::vector<RecentItem>& items)
{
    std::vector<std::string> result;
    for (const auto& item : items) {
        result.push_back(item.path);
    }
    return result;
}

// The display name is the last part of the path, so /work/a/README.md and /work/b/README.md get
// the same name, which the title tests rely on. The bookmark is empty.
RecentItem item(const std::string& path, double openedAt = 0, bool isDirectory = false)
{
    return RecentItem{std::filesystem::path(path).filename().string(), path, isDirectory, platform::Date{openedAt}, {}};
}

// Supplies the fake clock, the raw stored text and a way to fill the list with numbered files.
class RecentStoreTest : public test::DefaultsFixture {
protected:
    double now = 100;
    // Reads now when called, so the time of a record is whatever the test assigned last.
    RecentStore::Clock clock() { return [this] { return platform::Date{now}; }; }

    std::string storedText() const
    {
        const auto data = defaults->data(RecentStore::kStorageKey);
        return data ? std::string(data->begin(), data->end()) : std::string("<nothing>");
    }

    // Records /docs/1.md up to the given count, each at the time equal to its number. The list
    // then runs from the highest number down, and now is left at the count.
    void recordPaths(RecentStore& recents, int count)
    {
        for (int i = 1; i <= count; ++i) {
            now = i;
            recents.record(std::to_string(i) + ".md", "/docs/" + std::to_string(i) + ".md", false, {});
        }
    }
};

// Pins the bytes: members in alphabetical order, no spaces, slashes escaped, the newest item first
// and an empty bookmark kept as an empty string.
TEST_F(RecentStoreTest, WritesTheExactCompactJSON)
{
    RecentStore recents(*defaults, clock());
    now = 12.5;
    // In Base64 the bytes 0, 1, 2 give AAEC and 0xFF gives /w==, so this value covers both the
    // padding and a slash that JSON then escapes.
    recents.record("a.md", "/work/a.md", false, platform::DefaultsData{0, 1, 2, 0xFF});
    now = 13;
    recents.record("notes", "/work/notes", true, {});
    EXPECT_EQ(storedText(),
              R"([{"bookmark":"","displayName":"notes","isDirectory":true,"openedAt":13.0,"path":"\/work\/notes"},)"
              R"({"bookmark":"AAEC\/w==","displayName":"a.md","isDirectory":false,"openedAt":12.5,"path":"\/work\/a.md"}])");

    // The second store reads the same bytes back and must give equal items, bookmarks and times
    // included.
    platform::DefaultsStore stored = reopened();
    RecentStore again(stored, clock());
    EXPECT_EQ(again.items().get(), recents.items().get());
}

// The thirteenth record pushes out the oldest, so the list runs from 13 down to 2.
TEST_F(RecentStoreTest, RecordingKeepsTwelveNewestFirst)
{
    RecentStore recents(*defaults, clock());
    recordPaths(recents, 13);
    ASSERT_EQ(recents.items().get().size(), 12U);
    EXPECT_EQ(recents.items().get().front().path, "/docs/13.md");
    EXPECT_EQ(recents.items().get().back().path, "/docs/2.md");
    platform::DefaultsStore stored = reopened();
    EXPECT_EQ(RecentStore(stored).items().get().size(), 12U);
}

// The entry is replaced, not just moved: from 5, 4, 3, 2, 1 the path 3 goes to the front with the
// new name, time and bookmark, and the others keep their order.
TEST_F(RecentStoreTest, RecordingAListedPathMovesItToTheFrontWithItsNewDetails)
{
    RecentStore recents(*defaults, clock());
    recordPaths(recents, 5);
    now = 50;
    recents.record("renamed", "/docs/3.md", false, platform::DefaultsData{9});
    const auto& items = recents.items().get();
    EXPECT_EQ(paths(items), (std::vector<std::string>{"/docs/3.md", "/docs/5.md", "/docs/4.md", "/docs/2.md",
                                                      "/docs/1.md"}));
    EXPECT_EQ(items.front(), (RecentItem{"renamed", "/docs/3.md", false, platform::Date{50}, platform::DefaultsData{9}}));
}

// The list has 20 items and names /docs/0.md twice, at places 0 and 5. Loading keeps both the
// excess and the duplicate.
TEST_F(RecentStoreTest, AStoredListLoadsAsItIsUntilARecordTrimsIt)
{
    std::string json = "[";
    for (int i = 0; i < 20; ++i) {
        const std::string path = i == 5 ? "/docs/0.md" : "/docs/" + std::to_string(i) + ".md";
        json += (i ? "," : "") + std::string(R"({"displayName":"x","path":")") + path +
                R"(","isDirectory":false,"openedAt":1,"bookmark":""})";
    }
    json += "]";
    defaults->set(RecentStore::kStorageKey, bytes(json));
    RecentStore recents(*defaults, clock());
    EXPECT_EQ(recents.items().get().size(), 20U);

    // Recording removes both old entries of this path, leaving 18, puts the new one in front and
    // cuts the list to twelve. The next item is therefore /docs/1.md.
    recents.record("x", "/docs/0.md", false, {});
    const auto listed = paths(recents.items().get());
    EXPECT_EQ(listed.size(), 12U);
    EXPECT_EQ(std::count(listed.begin(), listed.end(), "/docs/0.md"), 1);
    EXPECT_EQ(listed[1], "/docs/1.md");
}

// One invalid item discards the whole list, even beside a valid one. Unknown members are allowed,
// but types are strict: a flag written as 1 or a date written as text is refused, and so is Base64
// without padding, with a line break or in the URL alphabet.
TEST_F(RecentStoreTest, ReadsOnlyWhollyValidStoredListsAndLogsOnce)
{
    // A valid item on its own; rows that put it beside a broken one show that it is lost too.
    const std::string good = R"({"displayName":"a","path":"\/a","isDirectory":false,"openedAt":1,"bookmark":"AQ=="})";
    const struct {
        const char* name;
        platform::DefaultsValue stored;
        std::size_t items;
    } cases[] = {
        {"valid, with an extra member", bytes("[" + good + R"(,{"displayName":"b","path":"/b","isDirectory":true,"openedAt":-5.5,"bookmark":"","x":1}])"), 2},
        {"an empty array", bytes("[]"), 0},
        {"an item lacks the bookmark", bytes("[" + good + R"(,{"displayName":"b","path":"/b","isDirectory":true,"openedAt":1}])"), 0},
        {"a directory flag that is a number", bytes(R"([{"displayName":"a","path":"/a","isDirectory":1,"openedAt":1,"bookmark":""}])"), 0},
        {"a date that is text", bytes(R"([{"displayName":"a","path":"/a","isDirectory":false,"openedAt":"1","bookmark":""}])"), 0},
        {"a date too large to convert", bytes(R"([{"displayName":"a","path":"/a","isDirectory":false,"openedAt":1e999,"bookmark":""}])"), 0},
        {"a path that is null", bytes(R"([{"displayName":"a","path":null,"isDirectory":false,"openedAt":1,"bookmark":""}])"), 0},
        {"Base64 without padding", bytes(R"([{"displayName":"a","path":"/a","isDirectory":false,"openedAt":1,"bookmark":"AQ"}])"), 0},
        {"Base64 with a line break", bytes(R"([{"displayName":"a","path":"/a","isDirectory":false,"openedAt":1,"bookmark":"AQ==\nAQ=="}])"), 0},
        {"Base64 of the URL alphabet", bytes(R"([{"displayName":"a","path":"/a","isDirectory":false,"openedAt":1,"bookmark":"_-8="}])"), 0},
        {"padding inside", bytes(R"([{"displayName":"a","path":"/a","isDirectory":false,"openedAt":1,"bookmark":"A=Q="}])"), 0},
        {"an object instead of an array", bytes("{" + std::string(R"("a":)") + good + "}"), 0},
        {"not JSON", bytes("\x00\xFF garbage"), 0},
    };
    for (const auto& c : cases) {
        defaults->removeAll();
        defaults->set(RecentStore::kStorageKey, c.stored);
        // The list is loaded in the constructor, so the capture has to exist before the store
        // does.
        test::LogCapture logs;
        RecentStore recents(*defaults, clock());
        EXPECT_EQ(recents.items().get().size(), c.items) << c.name;
        // An empty array is the one row that gives no items without being an error, so it must not
        // log.
        if (c.items == 0 && c.name != std::string("an empty array")) {
            EXPECT_EQ(logs.messages(), (std::vector<test::CapturedLog>{
                                           {G_LOG_LEVEL_WARNING, "file", "Recent items could not be read and were reset"}}))
                << c.name;
            // The message speaks of a reset, but that concerns the list in memory; the stored
            // value is unchanged until something saves.
            EXPECT_EQ(*defaults->value(RecentStore::kStorageKey), c.stored) << c.name;
        } else {
            EXPECT_TRUE(logs.messages().empty()) << c.name;
        }
    }
}

// Text or an array under the key counts as no data at all, so unlike damaged data it gives no
// warning, even when the text itself is valid JSON for a list.
TEST_F(RecentStoreTest, AValueOfAnotherKindIsNoDataAndLoadsSilentlyAsEmpty)
{
    const std::string good = R"([{"displayName":"a","path":"\/a","isDirectory":false,"openedAt":1,"bookmark":""}])";
    for (const platform::DefaultsValue& stored : {platform::DefaultsValue(good), platform::DefaultsValue(platform::DefaultsArray{})}) {
        defaults->set(RecentStore::kStorageKey, stored);
        test::LogCapture logs;
        RecentStore recents(*defaults, clock());
        EXPECT_TRUE(recents.items().get().empty());
        EXPECT_TRUE(logs.messages().empty());
        EXPECT_EQ(*defaults->value(RecentStore::kStorageKey), stored);
    }
}

// A remove goes through the whole change, so listeners are told and the list is saved even if the
// path was not in it.
TEST_F(RecentStoreTest, RemoveNotifiesAndSavesEvenWhenNothingWasListed)
{
    RecentStore recents(*defaults, clock());
    int notified = 0;
    recents.items().signalChanged().connect([&](const auto&) { ++notified; });
    recents.remove("/docs/none.md");
    EXPECT_EQ(notified, 1);
    // The key was absent before, so the empty array shows that the save took place.
    EXPECT_EQ(storedText(), "[]");

    recordPaths(recents, 3);
    // Moves 1 to the front, giving 1, 3, 2; the remove then has to take it out without leaving an
    // older entry behind.
    recents.record("again", "/docs/1.md", false, {});
    recents.remove("/docs/1.md");
    EXPECT_EQ(paths(recents.items().get()), (std::vector<std::string>{"/docs/3.md", "/docs/2.md"}));
}

// The first item is recorded with a single accented letter and removed by the spelling with a
// separate accent, so both forms must match. The item with the capital C stays, since only the
// Unicode form is levelled out and not the case.
TEST_F(RecentStoreTest, PathsCompareAsCanonicallyEquivalentText)
{
    RecentStore recents(*defaults, clock());
    recents.record("caf\xC3\xA9.md", "/docs/caf\xC3\xA9.md", false, {});
    recents.record("Cafe\xCC\x81.md", "/docs/Cafe\xCC\x81.md", false, {});  // letter case counts
    recents.remove("/docs/cafe\xCC\x81.md");
    EXPECT_EQ(paths(recents.items().get()), (std::vector<std::string>{"/docs/Cafe\xCC\x81.md"}));
}

TEST_F(RecentStoreTest, ReplaceDoesNothingWithoutTheOldPath)
{
    RecentStore recents(*defaults, clock());
    recordPaths(recents, 2);
    // With the key gone, a save would bring it back, so its absence below shows that nothing was
    // written.
    defaults->remove(RecentStore::kStorageKey);
    int notified = 0;
    recents.items().signalChanged().connect([&](const auto&) { ++notified; });
    recents.replace("/docs/9.md", item("/docs/10.md"));
    EXPECT_EQ(notified, 0);
    EXPECT_FALSE(defaults->contains(RecentStore::kStorageKey));
}

// Replacing 4 by an item with the path of 2 puts the new item where 4 stood and drops the old 2,
// which gives 5, 2, 3, 1. Without that step the path would be listed twice.
TEST_F(RecentStoreTest, ReplaceTakesTheOldPlaceAndTimeAndDropsOthersWithTheNewPath)
{
    RecentStore recents(*defaults, clock());
    recordPaths(recents, 5);  // 5, 4, 3, 2, 1
    RecentItem updated{"moved", "/docs/2.md", true, platform::Date{999}, platform::DefaultsData{7}};
    recents.replace("/docs/4.md", updated);

    const auto& items = recents.items().get();
    EXPECT_EQ(paths(items), (std::vector<std::string>{"/docs/5.md", "/docs/2.md", "/docs/3.md", "/docs/1.md"}));
    // The time is 4, taken from the replaced item, and not the 999 passed in; name, folder flag
    // and bookmark come from the new item.
    EXPECT_EQ(items[1], (RecentItem{"moved", "/docs/2.md", true, platform::Date{4}, platform::DefaultsData{7}}));
    platform::DefaultsStore stored = reopened();
    EXPECT_EQ(RecentStore(stored).items().get(), items);
}

// Keeps setting and saving apart: setItems signals when the list differs, and the stored text
// follows only at save.
TEST_F(RecentStoreTest, SettingAnEqualListNotifiesNoOneAndClearingWritesAnEmptyArray)
{
    RecentStore recents(*defaults, clock());
    recordPaths(recents, 2);
    int notified = 0;
    recents.items().signalChanged().connect([&](const auto&) { ++notified; });
    recents.setItems(recents.items().get());
    EXPECT_EQ(notified, 0);

    recents.setItems({});
    EXPECT_EQ(notified, 1);
    EXPECT_NE(storedText(), "[]");  // setting alone saves nothing
    recents.save();
    EXPECT_EQ(storedText(), "[]");
    // The list is already empty, so the counter stays at 1, while the save writes the same empty
    // array again.
    recents.setItems({});
    recents.save();
    EXPECT_EQ(notified, 1);
    EXPECT_EQ(storedText(), "[]");
}

// JSON text has to be UTF-8, and the bytes FF and FE cannot occur in it. Both record and replace
// refuse such an item, so one bad path cannot keep the rest of the list from being saved.
TEST_F(RecentStoreTest, ANameOrPathThatJSONCannotHoldIsNeverListed)
{
    RecentStore recents(*defaults, clock());
    recordPaths(recents, 1);
    const std::string before = storedText();
    recents.record("bad", "/docs/\xFF.md", false, {});
    recents.replace("/docs/1.md", item("/docs/\xFE.md"));
    EXPECT_EQ(paths(recents.items().get()), (std::vector<std::string>{"/docs/1.md"}));

    // A list set from outside that cannot be encoded is reported and not written.
    test::LogCapture logs;
    // setItems takes the list without this check, so the problem comes up at save: it logs one
    // warning and leaves the earlier stored text in place.
    recents.setItems({item("/docs/\xFF.md")});
    recents.save();
    EXPECT_EQ(logs.messages(), (std::vector<test::CapturedLog>{
                                   {G_LOG_LEVEL_WARNING, "file", "Recent items could not be saved"}}));
    EXPECT_EQ(storedText(), before);
}

// A name that occurs more than once among the items gets its parent folder added to the title, and
// the same folder name is the hint. A unique name gets neither.
TEST(RecentItemTitles, NameTheFolderOnlyWhenNamesRepeat)
{
    const std::vector<RecentItem> items = {item("/work/a/README.md"), item("/work/b/README.md"),
                                           item("/work/c/notes.md"), item("/README.md")};
    // Three items are called README.md, so all of them need a hint, but notes.md does not.
    const struct {
        std::size_t index;
        std::string title;
        std::optional<std::string> hint;
    } cases[] = {
        {0, "README.md \u2014 a", "a"},
        {1, "README.md \u2014 b", "b"},
        {2, "notes.md", std::nullopt},
        // The root folder has no name: the title stays plain, the hint is its path.
        {3, "README.md", "/"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RecentItem::menuTitle(items[c.index], items), c.title) << c.index;
        EXPECT_EQ(RecentItem::locationHint(items[c.index], items), c.hint) << c.index;
    }
    // The item counts itself only when it is in the list.
    EXPECT_EQ(RecentItem::menuTitle(item("/x/README.md"), {items[0]}), "README.md");
    // Two listed items share the name, so it counts as repeated although the item asked about is
    // not in the list; with one match, as above, the title stays plain.
    EXPECT_EQ(RecentItem::menuTitle(item("/x/README.md"), {items[0], items[1]}), "README.md \u2014 x");
}

// Leaves out files whose path is the open document's once dot segments are resolved.
TEST(RecentItemsExcludingDocument, LeavesOutOnlyTheOpenDocument)
{
    const std::vector<RecentItem> items = {item("/work/a.md"), item("/work", 0, true), item("/work/b.md"),
                                           item("/work/./c/../a.md")};
    // With no document open nothing is filtered and the order stays.
    EXPECT_EQ(recentItemsExcludingDocument(items, std::nullopt), items);
    // The document path resolves to /work/a.md, and so does the last item, /work/./c/../a.md, so
    // both entries are left out.
    EXPECT_EQ(paths(recentItemsExcludingDocument(items, "/work/x/../a.md")),
              (std::vector<std::string>{"/work", "/work/b.md"}));
    // A folder is never left out, even when its path is the document's.
    EXPECT_EQ(paths(recentItemsExcludingDocument(items, "/work")), paths(items));
}

} // namespace
} // namespace tolm::services
