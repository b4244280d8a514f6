#pragma once

#include <gtest/gtest.h>

#include <glib.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace tolm::test {

// Points XDG_CONFIG_HOME, and XDG_DATA_HOME (where GTK keeps the recently
// used files), at fresh folders for the whole test program, before GLib first
// reads (and caches) them, and removes them afterwards. The folders are set
// when the environment is made, during static initialisation: environments
// set up in the order their files were linked, and one that starts GTK first
// would otherwise make GLib read the user's own folders.
class TemporaryConfigHome : public ::testing::Environment {
public:
    TemporaryConfigHome()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "tolm-config-XXXXXX").string();
        if (g_mkdtemp(pattern.data()) != nullptr) {
            folder_ = pattern;
            ::setenv("XDG_CONFIG_HOME", folder_.c_str(), 1);
            ::setenv("XDG_DATA_HOME", dataFolder().c_str(), 1);
        }
    }

    void SetUp() override
    {
        ASSERT_FALSE(folder_.empty()) << "could not make a configuration folder";
        ASSERT_EQ(std::filesystem::path(g_get_user_config_dir()), folder_)
            << "GLib read the configuration folder before the test environment was set up";
        ASSERT_EQ(std::filesystem::path(g_get_user_data_dir()), dataFolder())
            << "GLib read the data folder before the test environment was set up";
    }

    void TearDown() override
    {
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }

private:
    // Inside the configuration folder, so that both go together; GTK makes it when it first writes there.
    std::filesystem::path dataFolder() const { return folder_ / "data"; }

    std::filesystem::path folder_;
};

inline ::testing::Environment* const kTemporaryConfigHome =
    ::testing::AddGlobalTestEnvironment(new TemporaryConfigHome);

} // namespace tolm::test
