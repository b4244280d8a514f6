/*
 * Checks what the logger hands to GLib: its category, message, domain and level.
 */
#include "Platform/Logger.hpp"

#include "Support/LogCapture.hpp"

#include <glib.h>
#include <gtest/gtest.h>

#include <vector>

namespace tolm::platform {
namespace {

TEST(Logger, WritesSubsystemCategoryAndMessageAndErrorDoesNotAbort)
{
    test::LogCapture logs;
    Logger logger("workspace");
    logger.warning("Skipped unreadable directory");
    logger.error("Recent items could not be saved");

    // Only this logger's entries: GLib's own threads may log meanwhile.
    std::vector<test::CapturedLog> captured;
    // Entries from other categories are left out, so the exact count below holds.
    for (const auto& entry : logs.messages()) {
        if (entry.category == "workspace") captured.push_back(entry);
    }
    ASSERT_EQ(captured.size(), 2U);
    // The mask strips flag bits that GLib may combine with the level.
    EXPECT_EQ(captured[0].level & G_LOG_LEVEL_MASK, G_LOG_LEVEL_WARNING);
    EXPECT_EQ(captured[0].domain, "app.tolmmarkdown.macos");
    EXPECT_EQ(captured[0].category, "workspace");
    EXPECT_EQ(captured[0].message, "Skipped unreadable directory");
    // error() is logged as a warning because GLib aborts the process on its own error level.
    EXPECT_EQ(captured[1].level & G_LOG_LEVEL_MASK, G_LOG_LEVEL_WARNING);
}

} // namespace
} // namespace tolm::platform
