#include "Scenarios/ScenarioHarness.hpp"

#include "Support/FileContents.hpp"

namespace tolm::scenario {
namespace {

// Each export from the File menu, into a file the user names.
struct Export {
    const char* format;
    const char* action;
    const char* name;
    const char* begins;
    const char* holds;
};

class ExportJourney : public Scenario, public ::testing::WithParamInterface<Export> {};

TEST_P(ExportJourney, ExportsTheShownDocumentToTheChosenFile)
{
    const auto& format = GetParam();
    openDocument(files.write("Report.md", "# Quarterly Report\n\nNumbers.\n"));
    ASSERT_TRUE(chooseMenuItem(format.action));
    const auto destination = files.path() / format.name;
    ASSERT_TRUE(choose(destination));
    ASSERT_TRUE(waitFor([&] { return test::fileContents(destination).find(format.holds) != std::string::npos; }, 60s));
    EXPECT_TRUE(test::fileContents(destination).starts_with(format.begins));
    EXPECT_FALSE(session().alert.get().has_value());
}

INSTANTIATE_TEST_SUITE_P(Formats, ExportJourney,
                         ::testing::Values(Export{"HTML", "win.export-html", "Report.html", "<!DOCTYPE html>",
                                                  "Quarterly Report"},
                                           Export{"PDF", "win.export-pdf", "Report.pdf", "%PDF-", "%%EOF"}),
                         [](const auto& row) { return std::string(row.param.format); });

} // namespace
} // namespace tolm::scenario
