/*
 * Checks how the light or dark look is chosen and turned into colours. A stored preference is
 * parsed from its exact text, then combined with a monitor that follows the desktop and counts
 * theme changes in an epoch. Named colours give a CSS value for each of the two looks, and a
 * button face turns its role and state into colours, a border and a scale. The monitor tests run
 * on the GLib main context, because the epoch rises on a later turn.
 */
#include "Services/AppearanceMonitor.hpp"
#include "Services/AppearancePreference.hpp"
#include "Services/EntryActionButtonFace.hpp"
#include "Services/NamedColour.hpp"

#include "Support/FakeDesktopAppearance.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace tolm::services {
namespace {

TEST(AppearancePreference, RawValuesMatchExactly)
{
    EXPECT_EQ(appearancePreferenceFromRawValue("dark"), AppearancePreference::dark);
    EXPECT_EQ(appearancePreferenceFromRawValue("light"), AppearancePreference::light);
    EXPECT_EQ(appearancePreferenceFromRawValue("system"), AppearancePreference::system);
    // Neither case nor spaces are forgiven, and unknown text gives no value, which leaves the
    // choice of a fallback to the caller.
    for (const char* raw : {"Dark", "", " dark", "System"}) {
        EXPECT_EQ(appearancePreferenceFromRawValue(raw), std::nullopt) << raw;
    }
    std::vector<std::string> names;
    for (AppearancePreference preference : kAllAppearancePreferences) {
        names.push_back(displayName(preference));
    }
    EXPECT_EQ(names, (std::vector<std::string>{"System", "Light", "Dark"}));
}

class AppearanceMonitorTest : public ::testing::Test {
protected:
    // Ownership passes to the monitor through the unique_ptr below. The raw pointer is kept to
    // drive the fake and must not be used once the monitor is gone.
    test::FakeDesktopAppearance* desktop = new test::FakeDesktopAppearance;
    std::unique_ptr<AppearanceMonitor> monitor =
        std::make_unique<AppearanceMonitor>(std::unique_ptr<platform::DesktopAppearance>(desktop));
};

TEST_F(AppearanceMonitorTest, EpochRisesOneMainLoopTurnAfterEachThemeChange)
{
    std::vector<std::int64_t> seen;
    monitor->epoch().signalChanged().connect([&](std::int64_t epoch) { seen.push_back(epoch); });
    EXPECT_EQ(monitor->epoch().get(), 0);

    desktop->switchTo(true);
    EXPECT_EQ(monitor->epoch().get(), 0);  // not within the notification's own turn
    test::drainMainContext();
    EXPECT_EQ(monitor->epoch().get(), 1);

    // Two changes before the loop turns are not merged: the epoch goes from 1 to 3, and listeners
    // see 2 on the way.
    desktop->switchTo(false);
    desktop->switchTo(true);
    test::drainMainContext();
    EXPECT_EQ(monitor->epoch().get(), 3);
    EXPECT_EQ(seen, (std::vector<std::int64_t>{1, 2, 3}));
}

TEST_F(AppearanceMonitorTest, AStepScheduledBeforeTheMonitorWentAwayDoesNothing)
{
    desktop->switchTo(true);
    // The step is waiting in the default main context, which proves that there is something for
    // the destructor to remove.
    ASSERT_TRUE(g_main_context_pending(nullptr));
    monitor.reset();
    EXPECT_FALSE(g_main_context_pending(nullptr)) << "the step left with the monitor";
}

TEST_F(AppearanceMonitorTest, IsDarkFollowsTheDesktopOnlyForSystem)
{
    const struct {
        AppearancePreference preference;
        bool desktopDark;
        bool expected;
    } cases[] = {
        {AppearancePreference::system, false, false}, {AppearancePreference::system, true, true},
        {AppearancePreference::light, true, false},   {AppearancePreference::light, false, false},
        {AppearancePreference::dark, false, true},    {AppearancePreference::dark, true, true},
    };
    // Light and dark are tried against both states of the desktop, so a preference that wrongly
    // followed it would fail in one of them.
    for (const auto& c : cases) {
        desktop->switchTo(c.desktopDark);
        EXPECT_EQ(isDark(c.preference, *monitor), c.expected) << rawValue(c.preference) << c.desktopDark;
    }
}

TEST(NamedColour, EachNameHasDistinctLightAndDarkCSSColours)
{
    std::set<std::string_view> names;
    for (NamedColour colour : kAllNamedColours) {
        names.insert(colourName(colour));
        for (bool dark : {false, true}) {
            const std::string_view value = colourValue(colour, dark);
            // The form is fixed at seven characters: a # and six lower-case hexadecimal digits.
            // Short forms, named colours and capitals are refused.
            EXPECT_TRUE(value.size() == 7 && value[0] == '#' &&
                        value.find_first_not_of("0123456789abcdef", 1) == std::string_view::npos)
                << value;
        }
        // Equal values would mean that a colour does not react to the theme at all.
        EXPECT_NE(colourValue(colour, false), colourValue(colour, true)) << colourName(colour);
    }
    EXPECT_EQ(names, (std::set<std::string_view>{"Canvas", "ReadingSurface", "SidebarBackground", "PrimaryText",
                                                 "SecondaryText", "Border", "Accent"}));
}

TEST(EntryActionButtonFace, LooksFollowRoleAvailabilityAppearanceAndPointer)
{
    using C = EntryActionColour;
    using R = EntryActionRole;
    const C accent = C::of(NamedColour::accent);
    const C text = C::of(NamedColour::primaryText);
    // A look lists the text colour, the fill, the border colour, the border width and the scale.
    // Pressing shrinks to 0.985 even when the button is unavailable, while an unavailable primary
    // keeps its faint 0.2 fill whatever the pointer does. Focus outranks hover for the border: the
    // focused secondary is hovered too, yet gets the full accent at width 2, not the 0.45 accent
    // at width 1.
    const struct {
        const char* name;
        EntryActionButtonFace face;  // role, pressed, available, dark, focused, hovered
        EntryActionLook look;
    } cases[] = {
        {"primary at rest, light", {R::primary, false, true, false, false, false}, {C::white(), accent, C::clear(), 1, 1}},
        {"primary at rest, dark", {R::primary, false, true, true, false, false}, {C::black(), accent, C::clear(), 1, 1}},
        {"primary hovered", {R::primary, false, true, false, false, true},
         {C::white(), C::of(NamedColour::accent, 0.88), C::clear(), 1, 1}},
        {"primary pressed", {R::primary, true, true, true, false, false},
         {C::black(), C::of(NamedColour::accent, 0.88), C::clear(), 1, 0.985}},
        {"unavailable primary, hovered and pressed", {R::primary, true, false, true, false, true},
         {text, C::of(NamedColour::accent, 0.2), C::clear(), 1, 0.985}},
        {"focused primary", {R::primary, false, true, false, true, false}, {C::white(), accent, accent, 2, 1}},
        {"secondary at rest", {R::secondary, false, true, true, false, false},
         {text, C::of(NamedColour::readingSurface), C::of(NamedColour::border), 1, 1}},
        {"secondary hovered", {R::secondary, false, true, false, false, true},
         {text, C::of(NamedColour::accent, 0.08), C::of(NamedColour::accent, 0.45), 1, 1}},
        {"secondary pressed: the border ignores the press", {R::secondary, true, false, false, false, false},
         {text, C::of(NamedColour::accent, 0.08), C::of(NamedColour::border), 1, 0.985}},
        {"focused secondary", {R::secondary, false, true, false, true, true},
         {text, C::of(NamedColour::accent, 0.08), accent, 2, 1}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.face.look(), c.look) << c.name;
    }
    // A partly transparent colour is wrapped in alpha(), while a fully opaque one is written as
    // the bare name. Both refer to the named colour, so the theme can change its value without a
    // new look.
    EXPECT_EQ(C::of(NamedColour::accent, 0.88).css(), "alpha(@Accent, 0.88)");
    EXPECT_EQ(C::of(NamedColour::border).css(), "@Border");
    EXPECT_EQ(C::clear().css(), "transparent");
}

} // namespace
} // namespace tolm::services
