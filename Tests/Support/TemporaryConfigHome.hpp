#pragma once

#include <gtest/gtest.h>

#include <glib.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace tolm::test {

// Points XDG_CONFIG_HOME at a fresh folder for the whole test program, before
// GLib first reads (and caches) it, and removes the folder afterwards.
class TemporaryConfigHome : public ::testing::Environment {
public:
    void SetUp() override
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "tolm-config-XXXXXX").string();
        ASSERT_NE(g_mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
        ::setenv("XDG_CONFIG_HOME", folder_.c_str(), 1);
        ASSERT_EQ(std::filesystem::path(g_get_user_config_dir()), folder_)
            << "GLib read the configuration folder before the test environment was set up";
    }

    void TearDown() override
    {
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }

private:
    std::filesystem::path folder_;
};

inline ::testing::Environment* const kTemporaryConfigHome =
    ::testing::AddGlobalTestEnvironment(new TemporaryConfigHome);

} // namespace tolm::test
