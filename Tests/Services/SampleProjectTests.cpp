/*
 * Checks two functions that start from a resource folder: one copies the sample project into a
 * data folder once, the other picks a help document for a list of preferred languages. The
 * fixtures build a small resource tree in a temporary folder, and the help fixture adds its
 * documents to the tree of the sample fixture. A check looks at the returned path or error and at
 * what is left on disk. Two tests use the shipped resources instead.
 */
#include "Services/HelpDocument.hpp"
#include "Services/SampleProject.hpp"

#include "Support/TemporaryFolder.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>

namespace tolm::services {
namespace {

using services::helpDocumentURL;
using services::prepareSampleProject;

class SampleProjectTests : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder.write("resources/SampleProject/README.md", "# Sample\n");
        folder.write("resources/SampleProject/Notes/a.md", "# A\n");
    }

    std::filesystem::path target() const { return dataHome / "Tolm Markdown" / "Sample Project"; }

    // Must stay declared before the two paths below: members are initialised in declaration order,
    // and both paths are built from folder.path().
    test::TemporaryFolder folder;
    const std::filesystem::path resources = folder.path() / "resources";
    const std::filesystem::path dataHome = folder.path() / "data";
};

TEST_F(SampleProjectTests, TheFirstCallCopiesAndLaterCallsLeaveTheCopyAlone)
{
    const auto first = prepareSampleProject(dataHome, resources);
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(*first, target());
    EXPECT_TRUE(std::filesystem::is_regular_file(target() / "Notes" / "a.md"));
    // Nothing but the copy is left beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(target().parent_path()),
                            std::filesystem::directory_iterator()),
              1);

    // The deleted README serves as a marker: a second copy would bring it back, so its absence
    // shows that the later call left the folder alone.
    std::filesystem::remove(target() / "README.md");
    EXPECT_EQ(prepareSampleProject(dataHome, resources), target());
    EXPECT_FALSE(std::filesystem::exists(target() / "README.md"));
}

TEST_F(SampleProjectTests, AnythingAtTheTargetCountsAsTheCopy)
{
    folder.write("data/Tolm Markdown/Sample Project", "not a folder");
    EXPECT_EQ(prepareSampleProject(dataHome, resources), target());
    EXPECT_TRUE(std::filesystem::is_regular_file(target()));
}

TEST_F(SampleProjectTests, NoSampleInTheResourcesIsNotFoundAndCreatesNoFolder)
{
    std::filesystem::remove_all(resources / "SampleProject");
    const auto result = prepareSampleProject(dataHome, resources);
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error(), rendering::DocumentLoadError::notFound());
    // The sample has to be looked up before any folder is made, or a failed call would leave an
    // empty one behind.
    EXPECT_FALSE(std::filesystem::exists(dataHome / "Tolm Markdown"));
}

TEST_F(SampleProjectTests, ACopyThatFailsHalfWayLeavesNothingThatCountsAsTheSample)
{
    // A FIFO cannot be copied (as root too, who reads every file), so the
    // copy stops after the files before it.
    ASSERT_EQ(::mkfifo((resources / "SampleProject" / "Notes" / "pipe").c_str(), 0600), 0);
    const auto result = prepareSampleProject(dataHome, resources);
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error().kind, rendering::DocumentLoadError::Case::unreadable);
    // A partial copy at the target would be taken for the finished one by later calls, so the copy
    // may get its final name only when it is complete. The parent folder may remain, but empty.
    EXPECT_FALSE(std::filesystem::exists(target()));
    EXPECT_TRUE(std::filesystem::is_empty(dataHome / "Tolm Markdown"));
}

TEST_F(SampleProjectTests, TheShippedSampleHasAReadme)
{
    const auto resource = services::sampleProjectResourceURL(TOLM_TEST_RESOURCE_DIR);
    ASSERT_TRUE(resource.has_value());
    EXPECT_TRUE(std::filesystem::is_regular_file(*resource / "README.md"));
}

class HelpDocumentTests : public SampleProjectTests {
protected:
    void offer(const std::vector<std::string>& localizations)
    {
        for (const auto& localization : localizations) {
            folder.write("resources/help/" + localization + "/TolmMarkdownHelp.md", "# " + localization + "\n");
        }
    }

    // Reduces the result to the name of the folder holding the document, which is the localization
    // chosen, or to "none" when no URL comes back.
    std::string found(const std::vector<std::string>& preferred)
    {
        const auto url = helpDocumentURL(preferred, resources);
        return url ? url->parent_path().filename().string() : "none";
    }
};

TEST_F(HelpDocumentTests, TheUsersLanguagesAreTriedInOrderWithTheirLanguagePart)
{
    offer({"en", "de", "en-GB", "zh", "fr-CA"});
    struct Case {
        std::vector<std::string> preferred;
        std::string expected;
    };
    // A tag without a folder of its own falls back to its language part: de-AT gives de. It does
    // not widen the other way, so fr passes over fr-CA and the list goes on to de. Leading hyphens
    // are skipped, so -de-AT still gives de, while a lone hyphen, path-like tags and an empty list
    // end at en.
    const std::vector<Case> cases{
        {{"de-AT", "en"}, "de"},
        {{"en"}, "en"},
        {{"en-GB"}, "en-GB"},
        {{"en-AU"}, "en"},
        {{"zh-Hans-CN"}, "zh"},
        {{"fr-CA", "de"}, "fr-CA"},
        {{"it", "fr", "de"}, "de"},
        {{"en", "de"}, "de"},
        {{"-de-AT"}, "de"},
        {{"--zh"}, "zh"},
        {{"-"}, "en"},
        {{"../de", "/tmp"}, "en"},
        {{}, "en"},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(found(testCase.preferred), testCase.expected) << ::testing::PrintToString(testCase.preferred);
    }
}

TEST_F(HelpDocumentTests, WithoutAnEnglishDocumentTheLastStepFindsNothing)
{
    offer({"de"});
    // The last step is English alone: with only de on offer, fr finds nothing rather than German.
    EXPECT_EQ(found({"fr"}), "none");
    EXPECT_EQ(found({"de-CH"}), "de");
}

TEST(HelpDocument, TheShippedHelpIsFoundForEnglishAndGerman)
{
    for (const std::string language : {"en", "de"}) {
        const auto url = helpDocumentURL({language}, TOLM_TEST_RESOURCE_DIR);
        ASSERT_TRUE(url.has_value());
        EXPECT_EQ(url->parent_path().filename(), language);
    }
}

} // namespace
} // namespace tolm::services
