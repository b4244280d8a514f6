/*
 * Checks decideNavigation against a table of requests. Each row gives a target URI, the kind of
 * navigation and the address now loaded, and names the expected decision: load in place, open in
 * the app, open in the browser, or refuse. The rows differ in one input at a time where that input
 * decides the result.
 */
#include "Reader/NavigationPolicy.hpp"

#include <gtest/gtest.h>

namespace tolm::reader {
namespace {

TEST(NavigationPolicyTest, OnlyThePageAndJumpsWithinItLoad)
{
    const std::string page = "tolmmarkdown-asset://document/";
    using enum NavigationDecision;
    using enum NavigationKind;
    struct Case {
        std::optional<std::string> uri;
        NavigationKind kind;
        std::string current;
        NavigationDecision expected;
    };
    const std::vector<Case> cases = {
        {std::nullopt, linkOrOther, page, refuse},
        {"tolmmarkdown://open?rel=b.md", linkOrOther, page, openInApp},
        {"tolmmarkdown://open?rel=b.md", newWindow, page, openInApp},
        {"https://example.com/", linkOrOther, page, openInBrowser},
        {"http://example.com/", newWindow, page, openInBrowser},
        {page, ownLoad, "", allow},
        {page, ownLoad, page, allow},
        {page + "#intro", linkOrOther, page, allow},
        {page + "#fn-1", linkOrOther, page + "#intro", allow},
        {page, linkOrOther, page, refuse},
        {page, reload, page, refuse},
        {page, backForward, page, refuse},
        {page + "#intro", newWindow, page, refuse},
        {"tolmmarkdown-asset://image/a.png", linkOrOther, page, refuse},
        {"tolmmarkdown-asset://bundle/reader.js", ownLoad, page, refuse},
        {"about:blank", ownLoad, page, refuse},
        {"javascript:alert(1)", linkOrOther, page, refuse},
        {"mailto:someone@example.com", linkOrOther, page, refuse},
        {"file:///etc/passwd", linkOrOther, page, refuse},
        {"HTTPS://example.com/", linkOrOther, page, refuse},
        {"no-scheme", linkOrOther, page, refuse},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(decideNavigation({c.uri, c.kind, c.current}), c.expected) << c.uri.value_or("(none)");
    }
}

} // namespace
} // namespace tolm::reader
