#include "Platform/Logger.hpp"

#include <glib.h>
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace tolm::platform {
namespace {

struct CapturedEntry {
    GLogLevelFlags level;
    std::map<std::string, std::string> fields;
};

std::vector<CapturedEntry>& captured()
{
    static std::vector<CapturedEntry> entries;
    return entries;
}

GLogWriterOutput captureWriter(GLogLevelFlags level, const GLogField* fields, gsize count, gpointer)
{
    CapturedEntry entry{level, {}};
    for (gsize i = 0; i < count; ++i) {
        const auto* value = static_cast<const char*>(fields[i].value);
        entry.fields[fields[i].key] =
            fields[i].length < 0 ? std::string(value) : std::string(value, static_cast<std::size_t>(fields[i].length));
    }
    captured().push_back(std::move(entry));
    return G_LOG_WRITER_HANDLED;
}

TEST(Logger, WritesSubsystemCategoryAndMessageAndErrorDoesNotAbort)
{
    g_log_set_writer_func(captureWriter, nullptr, nullptr);
    Logger logger("workspace");
    logger.warning("Skipped unreadable directory");
    logger.error("Recent items could not be saved");

    ASSERT_EQ(captured().size(), 2U);
    EXPECT_EQ(captured()[0].level & G_LOG_LEVEL_MASK, G_LOG_LEVEL_WARNING);
    EXPECT_EQ(captured()[0].fields["GLIB_DOMAIN"], "app.tolmmarkdown.macos");
    EXPECT_EQ(captured()[0].fields["TOLM_CATEGORY"], "workspace");
    EXPECT_EQ(captured()[0].fields["MESSAGE"], "Skipped unreadable directory");
    EXPECT_EQ(captured()[1].level & G_LOG_LEVEL_MASK, G_LOG_LEVEL_CRITICAL);
}

} // namespace
} // namespace tolm::platform
