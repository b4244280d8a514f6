#pragma once

#include "Services/AppServices.hpp"
#include "Support/FakeDesktopAppearance.hpp"
#include "Support/ManualScheduler.hpp"
#include "Support/RecordingUsageSink.hpp"
#include "Support/TemporaryConfigHome.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tolm::test {

// Application services on a fake desktop, a recording sink, a clock the test
// moves and a scheduler on virtual time, with fresh settings for each test.
class ServicesFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::filesystem::remove_all(platform::DefaultsStore::directory());
        services::AppDelegate::pendingFileURLs().clear();
    }

    void TearDown() override { services::AppDelegate::pendingFileURLs().clear(); }

    services::AppServices::Environment environment()
    {
        services::AppServices::Environment result;
        result.desktopAppearance = [] { return std::make_unique<FakeDesktopAppearance>(); };
        result.bundle = platform::BundleInfo{"1.0", "1", "", "", "", ""};
        result.makeSink = [this](const platform::BundleInfo&) {
            ++sinksMade;
            return sink;
        };
        result.clock = [this] { return now; };
        result.scheduler = &servicesScheduler;
        return result;
    }

    std::unique_ptr<services::AppServices> makeServices(std::vector<const char*> arguments = {})
    {
        arguments.insert(arguments.begin(), "tolm-markdown");
        return std::make_unique<services::AppServices>(
            services::LaunchArguments::parse(static_cast<int>(arguments.size()), arguments.data()), environment());
    }

    std::shared_ptr<RecordingUsageSink> sink = std::make_shared<RecordingUsageSink>();
    int sinksMade = 0;
    platform::SystemTime now = platform::SystemTime(std::chrono::hours(24 * 365 * 55));
    // The services' own; a window's session may run on another.
    ManualScheduler servicesScheduler;
};

} // namespace tolm::test
