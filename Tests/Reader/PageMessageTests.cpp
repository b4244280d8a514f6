/*
 * Tests how PageMessage::accept turns JSON sent by the page into a typed message, or into nullopt.
 * Acceptance depends on two things: the body must have a known type with fields of the right kind
 * and range, and the sender must match the PageIdentity given. The accept helper below fills in a
 * matching page id, so most cases state only the fields they are about.
 */
#include "Reader/PageMessage.hpp"

#include <glib.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace tolm::reader {
namespace {

const std::string kPage = "0F8E2C4A-1B3D-4E5F-8A9B-0C1D2E3F4A5B";
// Holds the page id, the document the page was loaded for and the document shown now. The last two
// must agree for a message to be heard.
const PageIdentity kShown{kPage, "/notes/a.md", "/notes/a.md"};

std::optional<PageMessage> accept(const char* json, const PageIdentity& page = kShown)
{
    auto body = nlohmann::json::parse(json);
    // The id is added only when the key is absent, so a case can still send a null, empty or
    // altered one. Arrays are left as they are, to reach accept as non-objects.
    if (body.is_object() && !body.contains("pageID")) {
        body["pageID"] = kPage;
    }
    return PageMessage::accept(body, page);
}

TEST(PageMessageTest, AcceptsEachTypeFromTheCurrentPage)
{
    EXPECT_EQ(accept(R"({"type":"scroll","fraction":0.5})"), PageMessage{PageMessage::Scroll{0.5}});
    EXPECT_EQ(accept(R"({"type":"heading","id":"intro"})"), PageMessage{PageMessage::Heading{"intro"}});
    EXPECT_EQ(accept(R"({"type":"mermaid-error"})"), PageMessage{PageMessage::MermaidError{}});
    EXPECT_EQ(accept(R"({"type":"copy-code","text":"ls -l"})"), PageMessage{PageMessage::CopyCode{"ls -l"}});
    // The top is limited to the furthest scroll position: 900 is sent, but 1000 - 400 = 600 is
    // expected.
    const PageMessage metrics{PageMessage::NativeScroll{ReadingScrollMetrics{600, 400, 1000, 4, 7}}};
    EXPECT_EQ(accept(R"({"type":"native-scroll","top":900,"height":400,"total":1000,"version":4,"action":7})"),
              metrics);
}

TEST(PageMessageTest, DiagramViewerPhases)
{
    const auto phase = [](const char* json) -> std::optional<MermaidViewerPhase> {
        // A refused message gives nullopt. For an accepted one of another kind, std::get throws
        // and the test fails, so a wrong type cannot pass as a missing phase.
        const auto message = accept(json);
        if (!message) {
            return std::nullopt;
        }
        return std::get<PageMessage::MermaidViewer>(message->kind).phase;
    };
    EXPECT_EQ(phase(R"({"type":"mermaid-viewer","phase":"presented"})"), MermaidViewerPhase::presented);
    EXPECT_EQ(phase(R"({"type":"mermaid-viewer","phase":"dismissing"})"), MermaidViewerPhase::dismissing);
    // Without "phase", a boolean "open" decides: true means presented and false means closed. Text
    // such as "yes" is not converted.
    EXPECT_EQ(phase(R"({"type":"mermaid-viewer","open":true})"), MermaidViewerPhase::presented);
    EXPECT_EQ(phase(R"({"type":"mermaid-viewer","open":false})"), MermaidViewerPhase::closed);
    // An unknown phase is not rescued by "open".
    EXPECT_EQ(phase(R"({"type":"mermaid-viewer","phase":"open","open":true})"), std::nullopt);
    EXPECT_EQ(phase(R"({"type":"mermaid-viewer","open":"yes"})"), std::nullopt);
}

TEST(PageMessageTest, IgnoresMessagesItShouldNotHear)
{
    std::string lowered = kPage;
    // The id contains the letters A to F, so lowering it gives a different string; ids must match
    // exactly, although they are hexadecimal. g_ascii_tolower does not depend on the locale.
    std::ranges::transform(lowered, lowered.begin(), [](char c) { return static_cast<char>(g_ascii_tolower(c)); });
    struct Case {
        const char* name;
        std::string json;
        PageIdentity page;
    };
    // Each row breaks one condition and leaves the others valid, so a refusal can be traced to it.
    // With no page committed, the empty ids are equal and the message is still refused. For the
    // version, 9007199254740992 is 2^53 itself, so that value is already out of range; from there
    // on a double can no longer tell all neighbouring integers apart.
    const std::vector<Case> cases = {
        {"page id differing in case", R"({"type":"scroll","fraction":0.5,"pageID":")" + lowered + "\"}", kShown},
        {"no page id", R"({"type":"scroll","fraction":0.5,"pageID":null})", kShown},
        {"no page committed", R"({"type":"scroll","fraction":0.5,"pageID":""})", {"", "/notes/a.md", "/notes/a.md"}},
        {"page of the previous document", R"({"type":"scroll","fraction":0.5})", {kPage, "/notes/a.md", "/notes/b.md"}},
        {"page without a document while one is shown", R"({"type":"scroll","fraction":0.5})",
         {kPage, std::nullopt, "/notes/a.md"}},
        {"NaN fraction (null in JSON)", R"({"type":"scroll","fraction":null})", kShown},
        {"fraction as text", R"({"type":"scroll","fraction":"0.5"})", kShown},
        {"unknown type", R"({"type":"navigate","url":"https://example.com"})", kShown},
        {"type differing in case", R"({"type":"Scroll","fraction":0.5})", kShown},
        {"heading without text", R"({"type":"heading","id":3})", kShown},
        {"copy-code without text", R"({"type":"copy-code"})", kShown},
        {"version 1.5", R"({"type":"native-scroll","top":0,"height":1,"total":2,"version":1.5,"action":0})", kShown},
        {"negative top", R"({"type":"native-scroll","top":-1,"height":1,"total":2,"version":1,"action":0})", kShown},
        {"missing total", R"({"type":"native-scroll","top":0,"height":1,"version":1,"action":0})", kShown},
        {"version past 2^53", R"({"type":"native-scroll","top":0,"height":1,"total":2,"version":9007199254740992,"action":0})",
         kShown},
        {"not an object", R"(["scroll"])", kShown},
    };
    for (const Case& c : cases) {
        // The name is printed on failure, since several rows share almost the same JSON.
        EXPECT_EQ(accept(c.json.c_str(), c.page), std::nullopt) << c.name;
    }
    // With no document open, only a page loaded without one is heard.
    EXPECT_TRUE(accept(R"({"type":"mermaid-error"})", {kPage, std::nullopt, std::nullopt}));
}

} // namespace
} // namespace tolm::reader
