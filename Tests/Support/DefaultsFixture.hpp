#pragma once

#include "Platform/DefaultsStore.hpp"
#include "Support/TemporaryConfigHome.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace tolm::test {

// A fresh, empty defaults suite for each test, in the temporary config folder.
class DefaultsFixture : public ::testing::Test {
protected:
    static constexpr const char* kSuite = "app.tolmmarkdown.tests";

    void SetUp() override
    {
        std::filesystem::remove_all(platform::DefaultsStore::directory());
        defaults = std::make_unique<platform::DefaultsStore>(kSuite);
    }

    // The store as a new process would read it from its file.
    platform::DefaultsStore reopened() const { return platform::DefaultsStore(kSuite); }

    std::unique_ptr<platform::DefaultsStore> defaults;
};

} // namespace tolm::test
