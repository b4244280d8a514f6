/*
 * Checks that JSON text is parsed when complete and refused when it is malformed, has trailing
 * text or nests past kMaxJSONDepth.
 */
#include "Platform/BoundedJSON.hpp"

#include <gtest/gtest.h>

#include <string>

namespace tolm::platform {
namespace {

std::string nested(int depth) { return std::string(depth, '[') + std::string(depth, ']'); }

// Many values at little depth: wide(3) gives [[],[],[]], which nests two levels however large
// count is.
std::string wide(int count)
{
    std::string text = "[[]";
    for (int i = 1; i < count; ++i) {
        text += ",[]";
    }
    return text + "]";
}

TEST(BoundedJSON, ParsesCompleteValuesNestedUpToTheLimit)
{
    // Objects and arrays count together, so one object around kMaxJSONDepth arrays is a level too
    // deep, while brackets inside a string add none.
    const struct {
        const char* name;
        std::string text;
        bool parses;
    } cases[] = {
        {"at the limit", nested(kMaxJSONDepth), true},
        {"one level deeper", nested(kMaxJSONDepth + 1), false},
        {"far deeper", nested(1'000'000), false},
        {"deep objects", R"({"a":)" + nested(kMaxJSONDepth) + "}", false},
        {"brackets inside a text", R"(")" + std::string(10'000, '[') + R"(")", true},
        {"many shallow values", wide(100'000), true},
        {"not JSON", "{'a': 1}", false},
        {"trailing text", "[] []", false},
        {"empty", "", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(parseBoundedJSON(c.text).has_value(), c.parses) << c.name;
    }
    EXPECT_EQ(*parseBoundedJSON(R"({"a":[1,{"b":"\/"}]})"), nlohmann::json::parse(R"({"a":[1,{"b":"/"}]})"));
}

} // namespace
} // namespace tolm::platform
