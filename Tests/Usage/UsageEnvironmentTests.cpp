/*
 * Feeds UsageEnvironment::from fixed bundle info, os-release text and locale names, and checks the
 * version, system and language strings it derives. Input that is missing or cannot be read must
 * give a usable default, not an empty field. UsageEnvironment::current reads the real machine, so
 * its text values are only checked against the rules of UsageEventSchema.
 */
#include "Usage/UsageEnvironment.hpp"
#include "Usage/UsageEventSchema.hpp"

#include <gtest/gtest.h>

namespace tolm::usage {
namespace {

TEST(UsageEnvironment, VersionsFallBackWhenTheInformationListHasNone)
{
    // Left at its defaults, the bundle names no version or build, so from() has to supply 1.0.0
    // and 1.
    platform::BundleInfo bundle;
    auto environment = UsageEnvironment::from(bundle, "", "en_US.UTF-8");
    EXPECT_EQ(environment.appVersion, "1.0.0");
    EXPECT_EQ(environment.appBuild, "1");
    EXPECT_EQ(environment.releaseChannel, "stable");

    bundle.version = "2.3";
    bundle.build = "417";
    environment = UsageEnvironment::from(bundle, "", "en_US.UTF-8");
    EXPECT_EQ(environment.appVersion, "2.3");
    EXPECT_EQ(environment.appBuild, "417");
}

TEST(UsageEnvironment, OperatingSystemVersionIsMajorDotMinor)
{
    // Only major and minor survive, and a missing minor becomes 0: 12 gives 12.0 and 14.5.1 gives
    // 14.5. The key must start its line, so XVERSION_ID=9 is passed over and 7.1 is taken. A value
    // that is absent, empty or not numeric gives 0.0.
    const struct {
        const char* osRelease;
        const char* expected;
    } cases[] = {
        {"NAME=\"Debian GNU/Linux\"\nVERSION_ID=\"12\"\nID=debian\n", "12.0"},
        {"VERSION_ID=22.04\n", "22.04"},
        {"VERSION_ID='14.5.1'", "14.5"},
        {"NAME=Fedora\r\nVERSION_ID=39\r\n", "39.0"},
        {"VERSION_ID=\"3.19.1\"\n", "3.19"},
        {"ID=arch\nBUILD_ID=rolling\n", "0.0"},
        {"VERSION_ID=rolling\n", "0.0"},
        {"VERSION_ID=\"\"\n", "0.0"},
        {"XVERSION_ID=9\nVERSION_ID=7.1\n", "7.1"},
        {"", "0.0"},
        {"\xFF\xFE garbage", "0.0"},
    };
    for (const auto& c : cases) {
        const auto environment = UsageEnvironment::from({}, c.osRelease, "C");
        EXPECT_EQ(environment.osVersion, c.expected) << c.osRelease;
        // The 0.0 fallback has to pass the schema's rule too.
        EXPECT_TRUE(UsageEventSchema::isValidText("os_version", environment.osVersion));
    }
}

TEST(UsageEnvironment, LocaleIsATwoLetterLanguageCode)
{
    // The language part counts only if it is exactly two lowercase letters, so fil_PH and DE_de
    // both fall back to en.
    const struct {
        const char* localeName;
        const char* expected;
    } cases[] = {
        {"de_CH.UTF-8", "de"}, {"fr", "fr"},  {"pt-BR", "pt"}, {"sr@latin", "sr"}, {"fil_PH", "en"},
        {"C", "en"},           {"POSIX", "en"}, {"", "en"},     {"DE_de", "en"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(UsageEnvironment::from({}, "", c.localeName).appLocale, c.expected) << c.localeName;
    }
}

TEST(UsageEnvironment, CurrentPassesTheSchema)
{
    const auto environment = UsageEnvironment::current();
    EXPECT_TRUE(UsageEventSchema::isValidText("app_version", environment.appVersion)) << environment.appVersion;
    EXPECT_TRUE(UsageEventSchema::isValidText("app_build", environment.appBuild)) << environment.appBuild;
    EXPECT_TRUE(UsageEventSchema::isValidText("os_version", environment.osVersion)) << environment.osVersion;
    EXPECT_TRUE(UsageEventSchema::isValidText("app_locale", environment.appLocale)) << environment.appLocale;
#if defined(__x86_64__)
    EXPECT_EQ(environment.architecture, "x86_64");
#elif defined(__aarch64__)
    // The compiler macro says aarch64, but the reported name is arm64, the spelling in the
    // schema's architecture list.
    EXPECT_EQ(environment.architecture, "arm64");
#endif
}

} // namespace
} // namespace tolm::usage
