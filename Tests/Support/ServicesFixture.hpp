#pragma once

#include "Services/AppServices.hpp"
#include "Support/FakeDesktopAppearance.hpp"
#include "Support/TemporaryConfigHome.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tolm::test {

// A sink that keeps what it was given.
class RecordingUsageSink : public usage::UsageEventSink {
public:
    void start(const std::string& installationID) override { startedWith.push_back(installationID); }
    void send(const usage::UsageEvent& event) override { events.push_back(event); }

    std::vector<std::string> names() const
    {
        std::vector<std::string> result;
        for (const auto& event : events) {
            result.push_back(event.name);
        }
        return result;
    }

    std::vector<std::string> startedWith;
    std::vector<usage::UsageEvent> events;
};

// Application services on a fake desktop, a recording sink, a clock the test
// moves and scheduled work the test runs, with fresh settings for each test.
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
        result.scheduler = [this](std::chrono::milliseconds, std::function<void()> work) {
            scheduled.push_back(std::move(work));
        };
        return result;
    }

    std::unique_ptr<services::AppServices> makeServices(std::vector<const char*> arguments = {})
    {
        arguments.insert(arguments.begin(), "tolm-markdown");
        return std::make_unique<services::AppServices>(
            services::LaunchArguments::parse(static_cast<int>(arguments.size()), arguments.data()), environment());
    }

    void runScheduled()
    {
        auto work = std::move(scheduled);
        scheduled.clear();
        for (auto& item : work) {
            item();
        }
    }

    std::shared_ptr<RecordingUsageSink> sink = std::make_shared<RecordingUsageSink>();
    int sinksMade = 0;
    platform::SystemTime now = platform::SystemTime(std::chrono::hours(24 * 365 * 55));
    std::vector<std::function<void()>> scheduled;
};

} // namespace tolm::test
