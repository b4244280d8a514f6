#include "Scenarios/ScenarioHarness.hpp"

#include "Support/FileContents.hpp"

#include <sys/stat.h>

namespace tolm::scenario {
namespace {

// Each export from the File menu, through its save panel to the file.
struct ExportKind {
    const char* name;
    const char* action;
    const char* fileName;
    // What the written file starts with, and a text it holds.
    const char* opening;
    const char* holds;
};
void PrintTo(const ExportKind& kind, std::ostream* out) { *out << kind.name; }

class ExportJourney : public Scenario, public ::testing::WithParamInterface<ExportKind> {};

TEST_P(ExportJourney, ExportingWritesTheChosenFileWithTheUsersMode)
{
    const auto& kind = GetParam();
    // A umask other than the usual 022, so the mode is seen to follow it.
    const mode_t usual = ::umask(027);
    const auto file = files.write("Notes.md", "# Notes\n\nThe exported words.\n");
    openDocument(file);
    const auto target = files.path() / "Out" / kind.fileName;
    std::filesystem::create_directories(target.parent_path());

    ASSERT_TRUE(chooseMenuItem(kind.action));
    ASSERT_TRUE(choose(target));
    ASSERT_TRUE(waitFor([&] { return test::fileContents(target).starts_with(kind.opening); }, 60s))
        << test::fileContents(target).substr(0, 80);
    EXPECT_NE(test::fileContents(target).find(kind.holds), std::string::npos);
    // As any new file of the user's: 0666 less the umask.
    EXPECT_EQ(std::filesystem::status(target).permissions(), static_cast<std::filesystem::perms>(0640));
    ::umask(usual);
}

INSTANTIATE_TEST_SUITE_P(Kinds, ExportJourney,
                         ::testing::Values(ExportKind{"HTML", "win.export-html", "Notes.html", "<!DOCTYPE html>",
                                                      "The exported words."},
                                           ExportKind{"PDF", "win.export-pdf", "Notes.pdf", "%PDF-", "%%EOF"}),
                         [](const auto& row) { return std::string(row.param.name); });

} // namespace
} // namespace tolm::scenario
