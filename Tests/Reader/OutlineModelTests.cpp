/*
 * Exercises OutlineModel: the static rules for a row's indent and emphasis, then the state an
 * instance keeps. Pointer events change the hovered row, and updateVisibility records which rows
 * are in view. scrollTarget reads that record, so its answers depend on the last layout passed in.
 */
#include "Reader/OutlineModel.hpp"

#include <gtest/gtest.h>

namespace tolm::reader {
namespace {

using rendering::HeadingItem;

TEST(OutlineModelTest, IndentsByLevelWithinOneToSix)
{
    // Levels are clamped to 1 to 6, then each step adds 12 to a base of 16: level 3 gives 16 + 2 *
    // 12 = 40, and level 100 counts as 6, giving 76.
    const std::pair<int, int> cases[] = {{-2, 16}, {0, 16}, {1, 16}, {2, 28}, {3, 40},
                                         {4, 52},  {5, 64}, {6, 76}, {7, 76}, {100, 76}};
    for (const auto& [level, indent] : cases) {
        EXPECT_EQ(OutlineModel::indent(level), indent) << level;
    }
}

TEST(OutlineModelTest, EmphasisComesFromHoverActiveOrAHighLevel)
{
    EXPECT_TRUE(OutlineModel::emphasised(2, false, false));
    EXPECT_FALSE(OutlineModel::emphasised(3, false, false));
    EXPECT_TRUE(OutlineModel::emphasised(3, true, false));
    EXPECT_TRUE(OutlineModel::emphasised(5, false, true));
}

TEST(OutlineModelTest, ARowEnteredBeforeTheLastOneLeftKeepsTheHover)
{
    OutlineModel model;
    model.pointerEntered("a");
    model.pointerEntered("b");
    // Leaving "a" after entering "b" must not clear the hover; only leaving the row that is
    // hovered now does.
    model.pointerLeft("a");
    EXPECT_EQ(model.hoveredHeadingID(), "b");
    model.pointerLeft("b");
    EXPECT_EQ(model.hoveredHeadingID(), std::nullopt);
}

TEST(OutlineModelTest, ScrollsOnlyToListedRowsOutsideTheVisibleBand)
{
    const std::vector<HeadingItem> listed = {{"top", 2, "Top", 1},       {"edge-above", 2, "Above", 2},
                                             {"inside", 3, "Inside", 3}, {"edge-below", 2, "Below", 4},
                                             {"far", 2, "Far", 5}};
    OutlineModel model;
    EXPECT_EQ(model.scrollTarget("inside", listed), "inside") << "before the first layout nothing counts as seen";

    // A 200-high viewport: a row whose bottom is exactly 4 below the top, or
    // whose top is exactly 4 above the bottom, is not in view.
    model.updateVisibility({{"top", {-30, 5}},
                            {"edge-above", {-20, 4}},
                            {"inside", {50, 80}},
                            {"edge-below", {196, 220}},
                            {"far", {400, 430}}},
                           200);
    // "top" ends at 5, one past the margin of 4, so it counts. "edge-below" starts at 196 = 200 -
    // 4, so it does not.
    EXPECT_EQ(model.visibleIDs(), (std::set<std::string>{"inside", "top"}));

    const struct {
        std::optional<std::string> active;
        std::optional<std::string> target;
    } cases[] = {
        {std::nullopt, std::nullopt},
        {"inside", std::nullopt},
        {"top", std::nullopt},
        {"edge-above", "edge-above"},
        {"edge-below", "edge-below"},
        {"far", "far"},
        {"unlisted-title", std::nullopt},
    };
    // A target comes back only for a row that is both listed and out of view; "unlisted-title" is
    // not visible either, but has no row to scroll to.
    for (const auto& c : cases) {
        EXPECT_EQ(model.scrollTarget(c.active, listed), c.target) << c.active.value_or("none");
    }
}

} // namespace
} // namespace tolm::reader
