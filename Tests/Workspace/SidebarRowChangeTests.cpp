#include "Workspace/SidebarRowChange.hpp"

#include <gtest/gtest.h>

#include <cctype>
#include <optional>
#include <string>
#include <vector>

namespace tolm::workspace {
namespace {

// Rows named by one letter each; an upper-case letter is the same row
// expanded (equal path, different content).
std::vector<SidebarRow> rows(const std::string& letters)
{
    std::vector<SidebarRow> list;
    for (const char letter : letters) {
        SidebarRow row;
        row.kind = SidebarRow::Kind::folder;
        row.path = std::string(1, static_cast<char>(std::tolower(letter)));
        row.expanded = std::isupper(letter) != 0;
        list.push_back(row);
    }
    return list;
}

TEST(SidebarRowChangeTest, ReportsOnlyTheSpanThatDiffers)
{
    struct Case {
        const char* before;
        const char* after;
        std::optional<SidebarRowChange> change;
    };
    const Case cases[] = {
        {"", "", std::nullopt},
        {"abc", "abc", std::nullopt},
        {"", "abc", SidebarRowChange{0, 0, 3}},
        {"abc", "", SidebarRowChange{0, 3, 0}},
        // Expanding b: its row changes and its children come after it.
        {"abc", "aBxyc", SidebarRowChange{1, 1, 3}},
        {"aBxyc", "abc", SidebarRowChange{1, 3, 1}},
        {"abc", "abcd", SidebarRowChange{3, 0, 1}},
        {"abc", "zabc", SidebarRowChange{0, 0, 1}},
        // Repeated rows: the kept head and tail never overlap.
        {"aa", "aaa", SidebarRowChange{2, 0, 1}},
        {"aaa", "aa", SidebarRowChange{2, 1, 0}},
        {"abab", "ab", SidebarRowChange{2, 2, 0}},
        {"abc", "xyz", SidebarRowChange{0, 3, 3}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SidebarRowChange::between(rows(c.before), rows(c.after)), c.change)
            << c.before << " -> " << c.after;
    }
}

} // namespace
} // namespace tolm::workspace
