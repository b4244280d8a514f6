/*
 * Exercises ReadingPositionStore, which keeps a reading fraction and an update time per document
 * path as one JSON map under a single defaults key. Paths are brought to a common form before they
 * serve as keys, and at most the 200 most recently updated entries are kept. Loading takes place
 * when the store is built and leaves the stored bytes alone; a successful record writes the map
 * anew. The tests steer time through a fake clock and seed or inspect the raw bytes directly.
 */
#include "Services/ReadingPositionStore.hpp"

#include "Support/DefaultsFixture.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace tolm::services {
namespace {

// Copies the characters byte for byte, because the store accepts its JSON as data and ignores the
// same JSON stored as text.
platform::DefaultsData bytes(const std::string& text) { return platform::DefaultsData(text.begin(), text.end()); }

// The marker for a missing key cannot be mistaken for stored JSON, so a failed comparison shows at
// once that nothing was written.
std::string storedText(const platform::DefaultsStore& defaults)
{
    const auto data = defaults.data(ReadingPositionStore::kKey);
    return data ? std::string(data->begin(), data->end()) : std::string("<nothing>");
}

// Supplies the fake clock and a generator for large stored maps.
class ReadingPositionStoreTest : public test::DefaultsFixture {
protected:
    double now = 100;
    // The clock reads now at each call, not when it is created, so a test moves time by assigning
    // to the member between records.
    ReadingPositionStore::Clock clock() { return [this] { return platform::Date{now}; }; }

    // Entry i is /docs/i.md with the update time i, so a higher number means a newer entry and the
    // ones dropped by the limit can be named in advance.
    std::string manyEntries(int count)
    {
        std::string json = "{";
        for (int i = 0; i < count; ++i) {
            json += (i ? "," : "") + std::string("\"/docs/") + std::to_string(i) +
                    ".md\":{\"fraction\":0.5,\"updated\":" + std::to_string(i) + "}";
        }
        return json + "}";
    }
};

// The second path resolves to /docs/a.md, so it overwrites the first entry.
TEST_F(ReadingPositionStoreTest, DotSegmentsShareOneEntryWrittenAsCompactEscapedJSON)
{
    ReadingPositionStore positions(*defaults, clock());
    now = 10.5;
    positions.record(0.42, "/docs/a.md");
    now = 20;
    positions.record(0.5, "/docs/./b/../a.md");

    EXPECT_EQ(positions.count(), 1U);
    EXPECT_EQ(positions.fraction("/docs/a.md"), 0.5);
    // Pins the exact bytes: one entry with the later fraction and time, slashes escaped, and the
    // whole time 20 written as 20.0.
    EXPECT_EQ(storedText(reopened()), R"({"\/docs\/a.md":{"fraction":0.5,"updated":20.0}})");
}

// A finite value outside 0 to 1 is moved to the nearer bound, so -0.3 is stored as 0 and 1.8 as 1.
// NaN and the infinities have no useful place in that range and are ignored.
TEST_F(ReadingPositionStoreTest, RecordingClampsFiniteFractionsAndIgnoresTheRest)
{
    const struct {
        double fraction;
        std::optional<double> stored;
    } cases[] = {
        {-0.3, 0.0},
        {1.8, 1.0},
        {0.25, 0.25},
        {std::nan(""), std::nullopt},
        {std::numeric_limits<double>::infinity(), std::nullopt},
        {-std::numeric_limits<double>::infinity(), std::nullopt},
    };
    for (const auto& c : cases) {
        defaults->removeAll();
        ReadingPositionStore positions(*defaults, clock());
        positions.record(c.fraction, "/docs/a.md");
        EXPECT_EQ(positions.fraction("/docs/a.md"), c.stored) << c.fraction;
        // An ignored fraction must not write even an empty map, so the key stays absent.
        EXPECT_EQ(defaults->contains(ReadingPositionStore::kKey), c.stored.has_value()) << c.fraction;
    }
}

// A path has to begin at the root. A relative path, an empty one and "https:/x", which has no
// leading slash, are turned away by both record and lookup.
TEST_F(ReadingPositionStoreTest, PathsThatAreNotFileURLsAreNeitherRecordedNorFound)
{
    ReadingPositionStore positions(*defaults, clock());
    for (const char* path : {"docs/a.md", "", "https:/x"}) {
        positions.record(0.5, path);
        EXPECT_EQ(positions.fraction(path), std::nullopt) << path;
    }
    // JSON cannot hold a path that is not UTF-8.
    positions.record(0.5, "/docs/\xFF.md");
    EXPECT_FALSE(defaults->contains(ReadingPositionStore::kKey));
}

// The two spellings of the same letter differ in bytes but are equal in Unicode terms, so the
// second record replaces the first and a lookup by either form must find 0.6.
TEST_F(ReadingPositionStoreTest, CanonicallyEquivalentPathsShareOneEntry)
{
    ReadingPositionStore positions(*defaults, clock());
    positions.record(0.3, "/docs/caf\xC3\xA9.md");     // precomposed é
    positions.record(0.6, "/docs/cafe\xCC\x81.md");    // e + combining acute
    EXPECT_EQ(positions.count(), 1U);
    EXPECT_EQ(positions.fraction("/docs/caf\xC3\xA9.md"), 0.6);
}

TEST_F(ReadingPositionStoreTest, KeepsTheTwoHundredMostRecentlyUpdated)
{
    // Exactly at the limit, so the next new path has to push one entry out.
    defaults->set(ReadingPositionStore::kKey, bytes(manyEntries(200)));
    ReadingPositionStore positions(*defaults, clock());
    ASSERT_EQ(positions.count(), 200U);

    now = 1000;
    positions.record(0.9, "/docs/new.md");
    EXPECT_EQ(positions.count(), 200U);
    EXPECT_EQ(positions.fraction("/docs/0.md"), std::nullopt);
    EXPECT_EQ(positions.fraction("/docs/1.md"), 0.5);
    EXPECT_EQ(positions.fraction("/docs/new.md"), 0.9);
    platform::DefaultsStore stored = reopened();
    EXPECT_EQ(ReadingPositionStore(stored).count(), 200U);
}

// Of the update times 0 to 249 the newest 200 are 50 to 249, so entry 49 is the last one left out
// and entry 50 the first one kept.
TEST_F(ReadingPositionStoreTest, LoadsTheNewestTwoHundredButRewritesOnlyAtTheNextRecord)
{
    const std::string stored = manyEntries(250);
    defaults->set(ReadingPositionStore::kKey, bytes(stored));
    ReadingPositionStore positions(*defaults, clock());
    EXPECT_EQ(positions.count(), 200U);
    EXPECT_EQ(positions.fraction("/docs/49.md"), std::nullopt);
    EXPECT_EQ(positions.fraction("/docs/50.md"), 0.5);
    // The limit is applied in memory alone at load; the stored text still holds all 250 entries.
    EXPECT_EQ(storedText(*defaults), stored);
}

// Two kinds of bad input are told apart. A fraction that is a proper number outside 0 to 1 loses
// just its own entry, while a missing member, a wrong type or an unconvertible number such as
// 1e999 empties the whole map, valid neighbours included.
TEST_F(ReadingPositionStoreTest, ReadsOnlyWhollyValidStoredMaps)
{
    // The unknown member "extra" is accepted. The deeply nested row guards the parser itself:
    // 100000 open brackets must end in an empty map, not in an exhausted stack.
    const struct {
        const char* name;
        std::optional<platform::DefaultsValue> stored;
        std::size_t entries;
    } cases[] = {
        {"escaped and plain slashes", bytes(R"({"\/a.md":{"fraction":0.25,"updated":1},"/b.md":{"fraction":1,"updated":2,"extra":true}})"), 2},
        {"an out-of-range fraction is dropped alone", bytes(R"({"/a.md":{"fraction":1.5,"updated":1},"/b.md":{"fraction":-0.1,"updated":1},"/c.md":{"fraction":0,"updated":1}})"), 1},
        {"a number too large to convert", bytes(R"({"/a.md":{"fraction":1e999,"updated":1},"/c.md":{"fraction":0,"updated":1}})"), 0},
        {"an entry lacks updated", bytes(R"({"/a.md":{"fraction":0.5,"updated":1},"/b.md":{"fraction":0.5}})"), 0},
        {"a fraction that is text", bytes(R"({"/a.md":{"fraction":"0.5","updated":1}})"), 0},
        {"a fraction that is a flag", bytes(R"({"/a.md":{"fraction":true,"updated":1}})"), 0},
        {"updated too large to convert", bytes(R"({"/a.md":{"fraction":0.5,"updated":1e999}})"), 0},
        {"an entry that is not an object", bytes(R"({"/a.md":0.5})"), 0},
        {"an array", bytes(R"([{"fraction":0.5,"updated":1}])"), 0},
        {"not JSON", bytes("not json"), 0},
        {"trailing garbage", bytes(R"({"/a.md":{"fraction":0.5,"updated":1}} x)"), 0},
        {"deep nesting", bytes(std::string(100000, '[') + std::string(100000, ']')), 0},
        {"text instead of data", platform::DefaultsValue(R"({"/a.md":{"fraction":0.5,"updated":1}})"), 0},
        {"nothing stored", std::nullopt, 0},
    };
    for (const auto& c : cases) {
        defaults->removeAll();
        if (c.stored) {
            defaults->set(ReadingPositionStore::kKey, *c.stored);
        }
        ReadingPositionStore positions(*defaults, clock());
        EXPECT_EQ(positions.count(), c.entries) << c.name;
    }
}

// An unreadable map loads as empty without being erased. The next record then writes the empty map
// plus its own entry, and the old bytes are gone.
TEST_F(ReadingPositionStoreTest, BadDataStaysUntilTheNextRecordReplacesIt)
{
    defaults->set(ReadingPositionStore::kKey, bytes(R"({"/a.md":{"fraction":0.5}})"));
    ReadingPositionStore positions(*defaults, clock());
    EXPECT_EQ(storedText(*defaults), R"({"/a.md":{"fraction":0.5}})");
    now = 3;
    positions.record(0.75, "/b.md");
    EXPECT_EQ(storedText(*defaults), R"({"\/b.md":{"fraction":0.75,"updated":3.0}})");
}

// The fraction needs all its digits to survive parsing, and an update time far in the past does
// not make an entry expire; age matters only when the limit is exceeded.
TEST_F(ReadingPositionStoreTest, LooksUpAFractionExactlyAsStoredHoweverOld)
{
    defaults->set(ReadingPositionStore::kKey,
                  bytes(R"({"/a.md":{"fraction":0.12345678901234566,"updated":-1e9}})"));
    ReadingPositionStore positions(*defaults, clock());
    EXPECT_EQ(positions.fraction("/a.md"), 0.12345678901234566);
}

} // namespace
} // namespace tolm::services
