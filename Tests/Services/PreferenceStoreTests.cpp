/*
 * Exercises PreferenceStore over a real defaults store: what it reads from missing or odd stored
 * values, what its setters write, and whom they tell. A set goes three ways: into the stored key,
 * to the property's change signal, and for reading-appearance settings to the usage callback. The
 * signal fires on real changes, while the callback hears unchanged values too, so many tests count
 * the two separately. Stored values are seeded before the PreferenceStore is built, and writes are
 * checked through a second store from reopened(). The workspace bookmarks have two keys, a list
 * and a single bookmark, and the last tests pin how they stay in step.
 */
#include "Services/PreferenceStore.hpp"

#include "Support/DefaultsFixture.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace tolm::services {
namespace {

using Report = std::pair<std::string, std::string>;
using Bookmark = PreferenceStore::Bookmark;

// Adds a recorder for the usage callback to the shared defaults fixture. Tests that do not call
// listen() leave the list empty, whatever they set.
class PreferenceStoreTest : public test::DefaultsFixture {
protected:
    // Key and text pairs in the order they were reported. Nothing clears the list between stores,
    // so a test that builds several must clear it itself.
    std::vector<Report> reports;

    // The callback holds this fixture's address and appends to reports, so it has to be installed
    // before the calls whose reports a test wants to see.
    void listen(PreferenceStore& preferences)
    {
        preferences.setOnUsageAppearanceChange(
            [this](const std::string& key, const std::string& value) { reports.emplace_back(key, value); });
    }
};

// Pins the default of each property for an empty store. The other tests lean on these numbers, for
// example when they set 17 as an unchanged font size or expect 800 after a reset.
TEST_F(PreferenceStoreTest, EmptyStoreGivesEveryDefaultAndWritesNothing)
{
    PreferenceStore preferences(*defaults);
    EXPECT_EQ(preferences.appearance().get(), AppearancePreference::system);
    EXPECT_EQ(preferences.readingFontSize().get(), 17);
    EXPECT_EQ(preferences.readingWidth().get(), 800);
    EXPECT_EQ(preferences.lineSpacing().get(), 1.6);
    EXPECT_EQ(preferences.readingType().get(), rendering::ReadingType::serif);
    EXPECT_TRUE(preferences.showOutlineByDefault().get());
    EXPECT_FALSE(preferences.showHiddenFiles().get());
    EXPECT_TRUE(preferences.ignoreGeneratedDirectories().get());
    EXPECT_TRUE(preferences.restoreLastWorkspace().get());
    EXPECT_TRUE(preferences.autoReload().get());
    EXPECT_FALSE(preferences.showLineNumbers().get());
    EXPECT_FALSE(preferences.hasCompletedOnboarding().get());
    EXPECT_EQ(preferences.lastWorkspaceBookmark().get(), std::nullopt);
    EXPECT_EQ(preferences.lastDocumentPath().get(), std::nullopt);
    EXPECT_TRUE(preferences.lastWorkspaceBookmarks().empty());
    // Building the store and reading its properties must not create the defaults file; a default
    // written on read would show up here.
    EXPECT_FALSE(std::filesystem::exists(defaults->filePath()));
}

// The quotes keep an empty stored text apart from no value: an empty string gives two quote marks,
// a missing one gives none without quotes.
std::string describe(const std::optional<std::string>& text) { return text ? "\"" + *text + "\"" : "none"; }

// Shows the length alone, which is enough to tell empty data ("data of 0") from no data ("none").
std::string describe(const std::optional<Bookmark>& data)
{
    return data ? "data of " + std::to_string(data->size()) : "none";
}

// Each row stores one raw value under one key and states how the matching property reads it.
// Numbers are strict about text, so "18" gives the default 17, while flags convert: "no" and 0
// turn the outline off although its default is on. A NaN flag falls back to the default instead.
TEST_F(PreferenceStoreTest, ReadsEachStoredFormAsThePropertyOrItsDefault)
{
    const auto nan = std::nan("");
    const auto inf = std::numeric_limits<double>::infinity();
    using Reading = std::function<std::string(const PreferenceStore&)>;
    // The readers turn each property into text so that one table can hold enums, numbers, flags
    // and optionals. Numbers go through std::to_string on both sides, so 3.5 is compared as
    // "3.500000" with "3.500000".
    const Reading appearance = [](const PreferenceStore& p) { return std::string(rawValue(p.appearance().get())); };
    const Reading type = [](const PreferenceStore& p) { return std::string(rawValue(p.readingType().get())); };
    const Reading size = [](const PreferenceStore& p) { return std::to_string(p.readingFontSize().get()); };
    const Reading width = [](const PreferenceStore& p) { return std::to_string(p.readingWidth().get()); };
    const Reading spacing = [](const PreferenceStore& p) { return std::to_string(p.lineSpacing().get()); };
    const Reading outline = [](const PreferenceStore& p) { return std::to_string(p.showOutlineByDefault().get()); };
    const Reading reload = [](const PreferenceStore& p) { return std::to_string(p.autoReload().get()); };
    const Reading lineNumbers = [](const PreferenceStore& p) { return std::to_string(p.showLineNumbers().get()); };
    const Reading path = [](const PreferenceStore& p) { return describe(p.lastDocumentPath().get()); };
    const Reading bookmark = [](const PreferenceStore& p) { return describe(p.lastWorkspaceBookmark().get()); };

    // The key is the stored name, not the property's, and the stored value keeps its kind: 30 and
    // 30.0 are separate rows because both an integer and a floating value must be accepted as a
    // font size. A path also accepts a number, so 5 reads as the text "5", but data under the path
    // key reads as none.
    const struct {
        const char* key;
        platform::DefaultsValue stored;
        Reading read;
        std::string expected;
    } cases[] = {
        {"appearance", "dark", appearance, "dark"},
        {"appearance", "light", appearance, "light"},
        {"appearance", "Dark", appearance, "system"},
        {"appearance", "night", appearance, "system"},
        {"appearance", 1, appearance, "system"},
        {"appearance", true, appearance, "system"},
        {"readingType", "mono", type, "mono"},
        {"readingType", "Serif", type, "serif"},
        {"readingType", "sans", type, "sans"},
        {"readingFontSize", "18", size, std::to_string(17.0)},
        {"readingFontSize", 30.0, size, std::to_string(30.0)},
        {"readingFontSize", 30, size, std::to_string(30.0)},
        {"readingFontSize", 3.5, size, std::to_string(3.5)},  // no range check
        {"readingFontSize", nan, size, std::to_string(17.0)},
        {"readingFontSize", inf, size, std::to_string(17.0)},
        {"readingFontSize", platform::DefaultsData{1}, size, std::to_string(17.0)},
        {"readingWidth", 640.5, width, std::to_string(640.5)},
        {"readingWidth", -inf, width, std::to_string(800.0)},
        {"lineSpacing", 2, spacing, std::to_string(2.0)},
        {"lineSpacing", false, spacing, std::to_string(1.6)},
        {"showOutlineByDefault", false, outline, "0"},
        {"showOutlineByDefault", 0, outline, "0"},
        {"showOutlineByDefault", "no", outline, "0"},
        {"showOutlineByDefault", platform::DefaultsArray{}, outline, "0"},
        {"showOutlineByDefault", nan, outline, "1"},
        {"autoReloadDocuments", false, reload, "0"},
        {"autoReload", false, reload, "1"},  // the property's name is not its key
        {"showLineNumbers", true, lineNumbers, "1"},
        {"showLineNumbers", 2.5, lineNumbers, "1"},
        {"showLineNumbers", "YES", lineNumbers, "1"},
        {"showLineNumbers", "", lineNumbers, "0"},
        {"lastDocumentPath", "/docs/a.md", path, "\"/docs/a.md\""},
        {"lastDocumentPath", "", path, "\"\""},
        {"lastDocumentPath", 5, path, "\"5\""},
        {"lastDocumentPath", platform::DefaultsData{1}, path, "none"},
        {"lastWorkspaceBookmark", platform::DefaultsData{1, 2}, bookmark, "data of 2"},
        {"lastWorkspaceBookmark", platform::DefaultsData{}, bookmark, "data of 0"},
        {"lastWorkspaceBookmark", "AQI=", bookmark, "none"},
    };
    for (const auto& c : cases) {
        // Rows share one defaults store, so the key of the previous row has to go before the next
        // value is seeded.
        defaults->removeAll();
        defaults->set(c.key, c.stored);
        // A new PreferenceStore per row, built after seeding, keeps a value loaded for one row
        // from reaching the next.
        PreferenceStore preferences(*defaults);
        EXPECT_EQ(c.read(preferences), c.expected) << c.key;
        // Reading never repairs what it found (a stored NaN stays one, though unequal to itself).
        ASSERT_NE(defaults->value(c.key), nullptr) << c.key;
        EXPECT_EQ(defaults->value(c.key)->storage.index(), c.stored.storage.index()) << c.key;
    }
}

// Separates writing from notifying. Setting an equal value still writes the key but leaves the
// signal quiet; the second half then sets each property and reads it back through a new store.
TEST_F(PreferenceStoreTest, EverySetWritesAtOnceAndNotifiesOnlyRealChanges)
{
    PreferenceStore preferences(*defaults);
    int sizeChanges = 0;
    int pathChanges = 0;
    preferences.readingFontSize().signalChanged().connect([&](double) { ++sizeChanges; });
    preferences.lastDocumentPath().signalChanged().connect([&](const auto&) { ++pathChanges; });

    // 17 is already the value in use by default, so no change is signalled, yet the key must now
    // exist: the default becomes an explicit setting.
    preferences.setReadingFontSize(17);
    EXPECT_EQ(sizeChanges, 0);
    EXPECT_EQ(reopened().number("readingFontSize"), 17.0);
    // NaN is unequal to itself, so both calls count as changes and the counter reaches 2. A
    // comparison that treated two NaNs as the same would stop at 1.
    preferences.setReadingFontSize(std::nan(""));
    preferences.setReadingFontSize(std::nan(""));
    EXPECT_EQ(sizeChanges, 2);

    preferences.setLastDocumentPath("/docs/a.md");
    // The repeated path equals the current one, so the counter stays at 1.
    preferences.setLastDocumentPath("/docs/a.md");
    EXPECT_EQ(pathChanges, 1);
    // An absent path is a change from a present one, and it is stored by removing the key, not by
    // writing an empty text, which would read back as a path.
    preferences.setLastDocumentPath(std::nullopt);
    EXPECT_EQ(pathChanges, 2);
    EXPECT_FALSE(reopened().contains("lastDocumentPath"));

    // Each value from here on differs from its default, so a setter that failed to write would be
    // exposed when the reopened store gives the default back.
    preferences.setAppearance(AppearancePreference::dark);
    preferences.setReadingWidth(700);
    preferences.setLineSpacing(1.4);
    preferences.setReadingType(rendering::ReadingType::mono);
    preferences.setShowOutlineByDefault(false);
    preferences.setShowHiddenFiles(true);
    preferences.setIgnoreGeneratedDirectories(false);
    preferences.setRestoreLastWorkspace(false);
    preferences.setAutoReload(false);
    preferences.setShowLineNumbers(true);
    preferences.setHasCompletedOnboarding(true);
    preferences.setLastWorkspaceBookmark(Bookmark{7});
    preferences.setLastDocumentPath("/docs/b.md");

    // A named local, because the PreferenceStore built from it below works on the store it is
    // given and needs it to stay alive.
    platform::DefaultsStore stored = reopened();
    // Checks the raw form under the literal keys as well as the round trip: enums are stored as
    // their text, the width as a floating number, and the auto-reload flag under
    // autoReloadDocuments. A reader and writer that agreed on a wrong key would pass the round
    // trip but fail here.
    EXPECT_EQ(*stored.value("appearance"), platform::DefaultsValue("dark"));
    EXPECT_EQ(*stored.value("readingType"), platform::DefaultsValue("mono"));
    EXPECT_EQ(*stored.value("readingWidth"), platform::DefaultsValue(700.0));
    EXPECT_EQ(*stored.value("autoReloadDocuments"), platform::DefaultsValue(false));
    EXPECT_EQ(*stored.value("lastWorkspaceBookmark"), platform::DefaultsValue(platform::DefaultsData{7}));
    PreferenceStore again(stored);
    EXPECT_EQ(again.appearance().get(), AppearancePreference::dark);
    EXPECT_EQ(again.readingWidth().get(), 700);
    EXPECT_EQ(again.lineSpacing().get(), 1.4);
    EXPECT_EQ(again.readingType().get(), rendering::ReadingType::mono);
    EXPECT_FALSE(again.showOutlineByDefault().get());
    EXPECT_TRUE(again.showHiddenFiles().get());
    EXPECT_FALSE(again.ignoreGeneratedDirectories().get());
    EXPECT_FALSE(again.restoreLastWorkspace().get());
    EXPECT_FALSE(again.autoReload().get());
    EXPECT_TRUE(again.showLineNumbers().get());
    EXPECT_TRUE(again.hasCompletedOnboarding().get());
    EXPECT_EQ(again.lastWorkspaceBookmark().get(), Bookmark{7});
    EXPECT_EQ(again.lastDocumentPath().get(), "/docs/b.md");
}

// The usage callback hears each set of a reading-appearance setting, under its own short key names
// and with numbers already turned into text.
TEST_F(PreferenceStoreTest, ReportsReadingAppearanceOnEverySetIncludingUnchangedValues)
{
    PreferenceStore preferences(*defaults);
    listen(preferences);
    // The appearance is system by default, so this changes nothing and must be reported all the
    // same.
    preferences.setAppearance(AppearancePreference::system);
    // Sizes and widths are reported as whole numbers: 16.5 and 17.4 both become "17" and give two
    // equal reports, and 812.5 becomes "813". Line spacing keeps its decimals, so 2 is reported as
    // "2.0".
    preferences.setReadingFontSize(16.5);
    preferences.setReadingFontSize(17.4);
    preferences.setReadingWidth(812.5);
    preferences.setLineSpacing(2);
    preferences.setLineSpacing(1.6);
    preferences.setReadingType(rendering::ReadingType::sans);
    preferences.setShowLineNumbers(true);  // not a reading-appearance setting
    // Comparing the whole list checks order and count too, so an extra report for the line-number
    // setting would fail.
    EXPECT_EQ(reports, (std::vector<Report>{{"theme", "system"},
                                            {"size", "17"},
                                            {"size", "17"},
                                            {"width", "813"},
                                            {"spacing", "2.0"},
                                            {"spacing", "1.6"},
                                            {"typeface", "sans"}}));
    EXPECT_EQ(reopened().text("appearance"), "system");
}

// The two text forms side by side, including values that no integer can hold. NaN and the
// infinities are safe to compare here because the results are text.
TEST(UsageTexts, RoundHalvesAwayFromZeroAndKeepTheShortestDecimal)
{
    // Rounding goes away from zero at a half, so -2.5 gives "-3", and a small negative such as
    // -0.4 gives "0" without a minus sign. The decimal form is the shortest that reads back as the
    // same double: 1.6 stays "1.6", but 0.1 + 0.2 needs all of 0.30000000000000004. A whole number
    // keeps one decimal, so 2 gives "2.0".
    const struct {
        double value;
        std::string rounded;
        std::string decimal;
    } cases[] = {
        {16.5, "17", "16.5"},
        {17.4, "17", "17.4"},
        {-2.5, "-3", "-2.5"},
        {-0.4, "0", "-0.4"},
        {2, "2", "2.0"},
        {1.6, "2", "1.6"},
        {0.1 + 0.2, "0", "0.30000000000000004"},
        {1e20, "100000000000000000000", "1e+20"},
        {std::nan(""), "nan", "nan"},
        {std::numeric_limits<double>::infinity(), "inf", "inf"},
        {-std::numeric_limits<double>::infinity(), "-inf", "-inf"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(roundedUsageText(c.value), c.rounded) << c.value;
        EXPECT_EQ(decimalUsageText(c.value), c.decimal) << c.value;
    }
    // Far beyond any integer type, still digits and never a crash.
    EXPECT_EQ(roundedUsageText(1e300).size(), 301U);
}

// Steps are one point, increases stop at 22 and decreases at 14. Each direction checks its own
// bound alone: from 30 a decrease gives 29, still above 22, and from 10 an increase gives 11,
// still below 14, while 30 up jumps to 22 and 10 down jumps to 14.
TEST_F(PreferenceStoreTest, FontSizeStepsStopAtTheirBoundsAndStillWriteAndReport)
{
    const struct {
        double start;
        bool increase;
        double expected;
    } cases[] = {
        {30, true, 22}, {30, false, 29}, {10, false, 14}, {10, true, 11},
        {17.5, true, 18.5}, {22, true, 22}, {14, false, 14},
    };
    for (const auto& c : cases) {
        // The start value is seeded in the defaults, not set through the store, so it causes
        // neither a signal nor a report, and values outside the bounds can be tried.
        defaults->set("readingFontSize", c.start);
        PreferenceStore preferences(*defaults);
        int notified = 0;
        preferences.readingFontSize().signalChanged().connect([&](double) { ++notified; });
        // The list lives in the fixture and still holds the report of the previous case.
        reports.clear();
        listen(preferences);
        // With the key gone, the number found after the step can only come from the step's own
        // write. This matters for 22 up and 14 down, where the value does not move and a skipped
        // write would otherwise go unseen.
        defaults->remove("readingFontSize");

        c.increase ? preferences.increaseReadingFontSize() : preferences.decreaseReadingFontSize();
        EXPECT_EQ(preferences.readingFontSize().get(), c.expected) << c.start;
        EXPECT_EQ(defaults->number("readingFontSize"), c.expected) << c.start;
        EXPECT_EQ(reports, (std::vector<Report>{{"size", roundedUsageText(c.expected)}})) << c.start;
        // The signal follows the value, so the two cases resting on a bound give 0, although they
        // were written and reported once like the others.
        EXPECT_EQ(notified, c.start == c.expected ? 0 : 1) << c.start;
    }
}

// Resets twice: first with the typography already at its defaults, then after two of the four
// settings were changed.
TEST_F(PreferenceStoreTest, ResetTypographyWritesAndReportsAllFourButLeavesTheAppearance)
{
    // A value other than the default, so that a reset reaching too far would turn it back to
    // system.
    defaults->set("appearance", "dark");
    PreferenceStore preferences(*defaults);
    listen(preferences);
    // One counter serves all four signals, so the test sees how many changes there were in total.
    int notified = 0;
    preferences.readingFontSize().signalChanged().connect([&](double) { ++notified; });
    preferences.readingWidth().signalChanged().connect([&](double) { ++notified; });
    preferences.lineSpacing().signalChanged().connect([&](double) { ++notified; });
    preferences.readingType().signalChanged().connect([&](rendering::ReadingType) { ++notified; });

    preferences.resetTypography();
    EXPECT_EQ(reports,
              (std::vector<Report>{{"size", "17"}, {"width", "800"}, {"spacing", "1.6"}, {"typeface", "serif"}}));
    // The four values were already the defaults, so the reset reports and writes them but signals
    // no change.
    EXPECT_EQ(notified, 0);
    platform::DefaultsStore stored = reopened();
    // The keys were absent before, so their presence shows that a reset stores the defaults
    // explicitly instead of removing the keys.
    for (const char* key : {"readingFontSize", "readingWidth", "lineSpacing", "readingType"}) {
        EXPECT_TRUE(stored.contains(key)) << key;
    }
    EXPECT_EQ(stored.text("appearance"), "dark");

    // Two changes here and two when the reset undoes them make 4; width and line spacing stay at
    // their defaults and add nothing.
    preferences.setReadingFontSize(20);
    preferences.setReadingType(rendering::ReadingType::mono);
    preferences.resetTypography();
    EXPECT_EQ(notified, 4);
    EXPECT_EQ(preferences.readingFontSize().get(), 17);
    EXPECT_EQ(preferences.readingType().get(), rendering::ReadingType::serif);
}

// The list key decides by being present. If it is missing the single bookmark is used, but an
// empty list, or a value there that is not an array, gives an empty result even when a single
// bookmark is stored.
TEST_F(PreferenceStoreTest, WorkspaceBookmarksReadTheListOrFallBackToTheSingleBookmark)
{
    const Bookmark a{1}, b{2};
    // An empty optional means the key is not written at all, which differs from an empty array. In
    // the mixed row the text between the two data values is skipped and the rest keeps its order,
    // giving a then b.
    const struct {
        const char* name;
        std::optional<platform::DefaultsValue> list;
        std::optional<platform::DefaultsValue> single;
        std::vector<Bookmark> expected;
    } cases[] = {
        {"neither key", std::nullopt, std::nullopt, {}},
        {"only the single key", std::nullopt, platform::DefaultsValue(a), {a}},
        {"the single key of another kind", std::nullopt, platform::DefaultsValue("x"), {}},
        {"two data and a text", platform::DefaultsValue(platform::DefaultsArray{platform::DefaultsValue(a), platform::DefaultsValue("x"), platform::DefaultsValue(b)}),
         platform::DefaultsValue(b), {a, b}},
        {"an empty list wins over the single key", platform::DefaultsValue(platform::DefaultsArray{}), platform::DefaultsValue(a), {}},
        {"a list that is not an array", platform::DefaultsValue(a), platform::DefaultsValue(a), {}},
    };
    for (const auto& c : cases) {
        // Both keys must start absent, or a bookmark from an earlier row could feed the fallback.
        defaults->removeAll();
        if (c.list) {
            defaults->set("lastWorkspaceBookmarks", *c.list);
        }
        if (c.single) {
            defaults->set("lastWorkspaceBookmark", *c.single);
        }
        PreferenceStore preferences(*defaults);
        EXPECT_EQ(preferences.lastWorkspaceBookmarks(), c.expected) << c.name;
    }
}

// Writing the list also sets the single bookmark from its first element, and the signal of the
// single one shows when that element really changed.
TEST_F(PreferenceStoreTest, SettingWorkspaceBookmarksKeepsTheFirstAsTheSingleBookmark)
{
    PreferenceStore preferences(*defaults);
    int notified = 0;
    preferences.lastWorkspaceBookmark().signalChanged().connect([&](const auto&) { ++notified; });

    preferences.setLastWorkspaceBookmarks({Bookmark{1}, Bookmark{2}});
    EXPECT_EQ(preferences.lastWorkspaceBookmark().get(), Bookmark{1});
    EXPECT_EQ(preferences.lastWorkspaceBookmarks(), (std::vector<Bookmark>{Bookmark{1}, Bookmark{2}}));
    // The list shrinks but its first element is the same, so the single bookmark does not change
    // and the counter stays at 1.
    preferences.setLastWorkspaceBookmarks({Bookmark{1}});
    EXPECT_EQ(notified, 1);

    // Without a first element the single bookmark becomes absent, which is the second change.
    preferences.setLastWorkspaceBookmarks({});
    EXPECT_EQ(notified, 2);
    platform::DefaultsStore stored = reopened();
    // The empty list is stored as an empty array, not removed, while the single key goes. A later
    // read therefore finds the list and returns it empty without falling back.
    EXPECT_EQ(*stored.value("lastWorkspaceBookmarks"), platform::DefaultsValue(platform::DefaultsArray{}));
    EXPECT_FALSE(stored.contains("lastWorkspaceBookmark"));
    EXPECT_TRUE(PreferenceStore(stored).lastWorkspaceBookmarks().empty());
}

} // namespace
} // namespace tolm::services
