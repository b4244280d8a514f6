/*
 * Checks the arithmetic behind the appearance sliders and the rows that show them. A knob position
 * is snapped to a step and clamped, then compared with the stored value to decide whether to
 * write; in the other direction, a stored value decides whether the knob must move. The rows tie a
 * slider and a text readout to one preference, and are tested against a real preference store on a
 * test defaults suite.
 */
#include "Screens/AppearanceSliderRow.hpp"
#include "Screens/SettingsReadout.hpp"
#include "Screens/SettingsSlider.hpp"

#include "Support/DefaultsFixture.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

namespace tolm::screens {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

struct SnapCase {
    double lower, upper, step, position, expected;
};

TEST(SettingsSliderTest, SnapsHalfAwayFromZeroAndClampsToTheRange)
{
    // Steps are counted from zero, not from the lower end: 770 / 20 is 38.5, which rounds to 39
    // and gives 780, while 769.9 / 20 is 38.495 and gives 760. The last case depends on this: -0.5
    // rounds away from zero to -1, whereas counting from -5 would give 4.5 steps, rounded to 5,
    // and so 0.
    const SnapCase cases[] = {
        {640, 960, 20, 770, 780},  {640, 960, 20, 771, 780},   {640, 960, 20, 769.9, 760},
        {14, 22, 1, 17.4, 17},     {14, 22, 1, 17.5, 18},      {14, 22, 1, 13, 14},
        {14, 22, 1, 25, 22},       {1.35, 1.9, 0.05, 1.62, 1.6}, {1.35, 1.9, 0.05, 1.9, 1.9},
        {1.35, 1.9, 0.05, 1.0, 1.35}, {1.35, 1.9, 0.05, 2.5, 1.9}, {-5, 5, 1, -0.5, -1},
    };
    for (const SnapCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.position << " step " << c.step);
        // Allows for a few units in the last place, because a product such as 32 times 0.05 need
        // not equal the literal 1.6.
        EXPECT_DOUBLE_EQ(SettingsSlider(c.lower, c.upper, c.step).snapped(c.position), c.expected);
    }
    // 38 steps of 0.05 overshoot by a rounding error; the upper end is stored exactly.
    EXPECT_EQ(SettingsSlider(1.35, 1.9, 0.05).snapped(1.9), 1.9);
}

TEST(SettingsSliderTest, ADragWritesOnlyWhenTheSnappedValueChanges)
{
    const SettingsSlider size(14, 22, 1);
    double stored = 17;
    int writes = 0;
    // The knob passes through 28 or so positions, but the snapped value changes once, near 17.5,
    // and stays 18 because the drag ends short of 18.5. Feeding the written value back in as
    // stored is what keeps later positions quiet.
    for (double position = 17.0; position < 18.4; position += 0.05) {
        if (const auto value = size.valueToStore(position, stored)) {
            stored = *value;
            ++writes;
        }
    }
    EXPECT_EQ(stored, 18);
    EXPECT_EQ(writes, 1);
}

TEST(SettingsSliderTest, AStoredValueOutsideTheRangeIsReplacedOnlyWhenTheKnobMoves)
{
    const SettingsSlider size(14, 22, 1);
    // The comparison uses the stored value as it is. If 30 were clamped first it would equal 22,
    // and the value outside the range would stay in the store.
    EXPECT_EQ(size.valueToStore(22, 30), std::optional<double>(22));
    // NaN differs from every number, so any position replaces it.
    EXPECT_EQ(size.valueToStore(17, kNaN), std::optional<double>(17));
}

TEST(SettingsSliderTest, TheKnobFollowsTheStoredValueButNeverANonFiniteOne)
{
    const SettingsSlider size(14, 22, 1);
    // The arguments are the knob's present position and the stored value. A difference of 0.0001
    // is treated as rounding noise and gives no move, while 0.0002 moves the knob to the stored
    // value, unsnapped.
    EXPECT_EQ(size.knobPosition(17, 19), std::optional<double>(19));
    EXPECT_EQ(size.knobPosition(17, 17.0001), std::nullopt);
    EXPECT_EQ(size.knobPosition(17, 17.0002), std::optional<double>(17.0002));
    for (double stored : {kNaN, kInfinity, -kInfinity}) {
        EXPECT_EQ(size.knobPosition(17, stored), std::nullopt);
    }
}

TEST(SettingsSliderTest, RefusesARangeOrStepThatCannotSnap)
{
    // A step of zero or NaN has no multiples to round to, and a lower end above the upper leaves
    // nothing to clamp to, so the constructor throws before any position can be asked for.
    EXPECT_THROW(SettingsSlider(14, 22, 0), std::invalid_argument);
    EXPECT_THROW(SettingsSlider(14, 22, kNaN), std::invalid_argument);
    EXPECT_THROW(SettingsSlider(22, 14, 1), std::invalid_argument);
}

TEST(SettingsReadoutTest, ReadoutsAsTheRowsShowThem)
{
    struct Case {
        AppearanceSliderRow::Setting setting;
        double value;
        const char* expected;
    };
    // Points and pixels drop the fraction instead of rounding, so 17.9 reads 17 and 812.5 reads
    // 812, and -0.5 must lose its minus sign too. 1e20 is beyond a 64-bit integer, so the text
    // can't come from a plain integer conversion. Line spacing keeps two decimals, and a value
    // that is not finite reads as a dash.
    const Case cases[] = {
        {AppearanceSliderRow::Setting::fontSize, 17, "17 pt"},
        {AppearanceSliderRow::Setting::fontSize, 17.9, "17 pt"},
        {AppearanceSliderRow::Setting::fontSize, 30, "30 pt"},
        {AppearanceSliderRow::Setting::fontSize, -0.5, "0 pt"},
        {AppearanceSliderRow::Setting::fontSize, 1e20, "100000000000000000000 pt"},
        {AppearanceSliderRow::Setting::width, 800, "800 px"},
        {AppearanceSliderRow::Setting::width, 812.5, "812 px"},
        {AppearanceSliderRow::Setting::lineSpacing, 1.6, "1.60×"},
        {AppearanceSliderRow::Setting::lineSpacing, 1.35, "1.35×"},
        {AppearanceSliderRow::Setting::lineSpacing, 2, "2.00×"},
        {AppearanceSliderRow::Setting::fontSize, kNaN, "—"},
        {AppearanceSliderRow::Setting::width, kInfinity, "—"},
        {AppearanceSliderRow::Setting::lineSpacing, -kInfinity, "—"},
    };
    for (const Case& c : cases) {
        // The setting doubles as an index into the rows, so their order must follow the enum; the
        // assertion stops the test before a readout is compared with the wrong row.
        const auto& row = appearanceSliderRows()[static_cast<std::size_t>(c.setting)];
        ASSERT_EQ(row.setting, c.setting);
        EXPECT_EQ(row.readout(c.value), c.expected) << row.label << " " << c.value;
    }
}

class AppearanceSliderRowTest : public test::DefaultsFixture {};

TEST_F(AppearanceSliderRowTest, EachRowReadsAndWritesItsOwnPreference)
{
    services::PreferenceStore preferences(*defaults);
    const auto& rows = appearanceSliderRows();
    // The three values differ, so a row wired to another row's preference would show up below.
    rows[0].store(preferences, 19);
    rows[1].store(preferences, 880);
    rows[2].store(preferences, 1.75);
    EXPECT_EQ(preferences.readingFontSize().get(), 19);
    EXPECT_EQ(preferences.readingWidth().get(), 880);
    EXPECT_EQ(preferences.lineSpacing().get(), 1.75);
    // Comparing addresses proves that a row hands out the preference's own observable, which a
    // view can watch, and not a copy with an equal value.
    EXPECT_EQ(&rows[0].value(preferences), &preferences.readingFontSize());
    EXPECT_EQ(&rows[1].value(preferences), &preferences.readingWidth());
    EXPECT_EQ(&rows[2].value(preferences), &preferences.lineSpacing());
    EXPECT_EQ(rows[0].slider.step(), 1);
    EXPECT_EQ(rows[1].slider.lower(), 640);
    EXPECT_EQ(rows[2].slider.upper(), 1.9);
}

} // namespace
} // namespace tolm::screens
