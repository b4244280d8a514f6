#include "Platform/Observable.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tolm::platform {
namespace {

TEST(Observable, NotifiesOnlyOnChangeUnlessAssigned)
{
    Observable<std::string> name("a");
    std::vector<std::string> seen;
    name.signalChanged().connect([&](const std::string& value) { seen.push_back(value); });

    EXPECT_FALSE(name.set("a"));
    EXPECT_TRUE(name.set("b"));
    name.assign("b");
    EXPECT_EQ(seen, (std::vector<std::string>{"b", "b"}));
    EXPECT_EQ(name.get(), "b");
}

TEST(Observable, NotANumberAlwaysCountsAsAChange)
{
    Observable<double> size(17.0);
    int notified = 0;
    size.signalChanged().connect([&](double) { ++notified; });
    size.set(17.0);
    size.set(std::nan(""));
    size.set(std::nan(""));
    EXPECT_EQ(notified, 2);
}

TEST(Observable, ValuesWithoutEqualityNotifyOnEverySet)
{
    Observable<std::function<void()>> action;
    int notified = 0;
    action.signalChanged().connect([&](const std::function<void()>&) { ++notified; });
    action.set(nullptr);
    action.set(nullptr);
    EXPECT_EQ(notified, 2);
}

TEST(Observable, EverySetRuleAndSetSignal)
{
    Observable<std::vector<int>, Notify::everySet> list;
    Observable<bool> flag;
    int changes = 0;
    int sets = 0;
    list.signalChanged().connect([&](const std::vector<int>&) { ++changes; });
    flag.signalChanged().connect([&](bool) { ++changes; });
    flag.signalSet().connect([&](bool) { ++sets; });

    EXPECT_TRUE(list.set({}));
    EXPECT_TRUE(list.set({}));
    EXPECT_EQ(changes, 2);
    flag.set(false);
    flag.set(true);
    flag.assign(true);
    EXPECT_EQ(changes, 4);
    EXPECT_EQ(sets, 3);  // equal sets too
}

} // namespace
} // namespace tolm::platform
