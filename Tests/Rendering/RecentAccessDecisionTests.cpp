/*
 * Checks the rule that turns a saved path, an optional resolved path and four observed flags into
 * one of three answers: ready, missing or needing permission. The test creates no files; each row
 * hands over its observations as plain values and names the expected answer, so a new situation is
 * added as a new row.
 */
#include "Rendering/RecentAccessDecision.hpp"

#include <gtest/gtest.h>

namespace tolm::rendering {
namespace {

using RecentAccessDecision::Facts;

TEST(RecentAccessDecision, DecidesFromTheObservations)
{
    const std::string saved = "/home/u/notes.md";
    const struct {
        const char* name;
        // Without a resolved path the last flag alone decides between needing permission and
        // missing. With one, a false second flag means missing, reported under the saved path and
        // carrying the third flag along.
        Facts facts;
        // The flag of a ready answer is true when the bookmark is stale or the standardized paths
        // differ. Letter case counts as a difference. A precomposed é against e with a combining
        // accent does not, and the resolved spelling is the one returned.
        RecentFileAccess expected;
    } cases[] = {
        {"no bookmark, nothing there", {saved, std::nullopt, true, true, true, false},
         RecentFileAccess::missing(saved, false)},
        {"no bookmark, file there", {saved, std::nullopt, false, false, false, true},
         RecentFileAccess::needsPermission(saved)},
        {"same path", {saved, saved, false, true, false, false}, RecentFileAccess::ready(saved, false)},
        {"moved", {saved, "/home/u/archive/notes.md", false, true, true, true},
         RecentFileAccess::ready("/home/u/archive/notes.md", true)},
        {"stale", {saved, saved, true, true, true, true}, RecentFileAccess::ready(saved, true)},
        {"trailing slash and dot segment", {"/home/u/./notes.md/", saved, false, true, true, true},
         RecentFileAccess::ready(saved, false)},
        {"dot-dot segment", {"/home/u/x/../notes.md", saved, false, true, true, true},
         RecentFileAccess::ready(saved, false)},
        {"case differs", {saved, "/home/u/Notes.md", false, true, true, true},
         RecentFileAccess::ready("/home/u/Notes.md", true)},
        {"canonically equivalent", {"/home/u/caf\xC3\xA9.md", "/home/u/cafe\xCC\x81.md", false, true, true, true},
         RecentFileAccess::ready("/home/u/cafe\xCC\x81.md", false)},
        {"granted, nothing there", {saved, "/elsewhere/notes.md", false, false, true, true},
         RecentFileAccess::missing(saved, true)},
        {"not granted, nothing seen", {saved, saved, true, false, false, true},
         RecentFileAccess::missing(saved, false)},
        // Every state carries the standardized path.
        {"standardized saved path, no bookmark", {"/home/u/./notes.md/", std::nullopt, false, false, false, true},
         RecentFileAccess::needsPermission(saved)},
        {"standardized saved path, missing", {"/home/u/x/../notes.md", std::nullopt, false, false, false, false},
         RecentFileAccess::missing(saved, false)},
        {"standardized saved path, gone", {"/home/u//notes.md", saved, false, false, true, true},
         RecentFileAccess::missing(saved, true)},
        {"standardized resolved path", {saved, "/home/u/./archive/../notes.md", false, true, true, true},
         RecentFileAccess::ready(saved, false)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RecentAccessDecision::decide(c.facts), c.expected) << c.name;
    }
}

} // namespace
} // namespace tolm::rendering
