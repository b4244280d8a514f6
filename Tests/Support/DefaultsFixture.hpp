#pragma once

#include "Platform/DefaultsStore.hpp"
#include "Support/TemporaryConfigHome.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace tolm::testing {

// A fresh, empty defaults suite for each test, in the temporary config folder.
class DefaultsFixture : public ::testing::Test {
protected:
    static constexpr const char* kSuite = "app.tolmmarkdown.tests";

    void SetUp() override
    {
        std::filesystem::remove_all(DefaultsStore::directory());
        defaults = std::make_unique<DefaultsStore>(kSuite);
    }

    // The store as a new process would read it from its file.
    DefaultsStore reopened() const { return DefaultsStore(kSuite); }

    std::unique_ptr<DefaultsStore> defaults;
};

} // namespace tolm::testing
