/*
 * Turns a JSON message from the page into one typed value. accept first settles whether the
 * message belongs to the current page, then chooses a branch by its type, and the branch checks
 * the fields it needs. A missing or mistyped field and an unknown type all end in nothing.
 */
#include "Reader/PageMessage.hpp"

#include <nlohmann/json.hpp>

#include <cmath>

namespace tolm::reader {
namespace {

// The pointer leads into `body` and is good only while that lives unchanged. Null stands for a
// missing key and for a value that is no string.
const std::string* textValue(const nlohmann::json& body, const char* key)
{
    const auto found = body.find(key);
    return found != body.end() && found->is_string() ? found->get_ptr<const std::string*>() : nullptr;
}

// A textual phase decides alone: with phase "fading" and open true the message is refused. Only
// when phase is missing or no string does the open flag count, and it cannot express dismissing.
std::optional<PageMessage> mermaidViewer(const nlohmann::json& body)
{
    if (const auto phase = body.find("phase"); phase != body.end() && phase->is_string()) {
        const auto known = mermaidViewerPhaseFromRawValue(phase->get_ref<const std::string&>());
        if (!known) {
            return std::nullopt;
        }
        return PageMessage{PageMessage::MermaidViewer{*known}};
    }
    const auto open = body.find("open");
    if (open == body.end() || !open->is_boolean()) {
        return std::nullopt;
    }
    return PageMessage{
        PageMessage::MermaidViewer{open->get<bool>() ? MermaidViewerPhase::presented : MermaidViewerPhase::closed}};
}

} // namespace

std::optional<PageMessage> PageMessage::accept(const nlohmann::json& body, const PageIdentity& page)
{
    // No page is listened to between two pages: an old page's id is stale.
    if (!body.is_object() || page.pageID.empty()) {
        return std::nullopt;
    }
    const std::string* pageID = textValue(body, "pageID");
    // The id ties the message to the loaded page; the paths catch a window that has moved on to
    // another document while the old page still has the current id. Two absent paths count as
    // equal.
    if (pageID == nullptr || *pageID != page.pageID || page.loadedDocumentPath != page.shownDocumentPath) {
        return std::nullopt;
    }
    const std::string* type = textValue(body, "type");
    if (type == nullptr) {
        return std::nullopt;
    }
    if (*type == "native-scroll") {
        const auto metrics = ReadingScrollMetrics::fromMessage(body);
        return metrics ? std::optional(PageMessage{NativeScroll{*metrics}}) : std::nullopt;
    }
    if (*type == "scroll") {
        const auto fraction = body.find("fraction");
        // Whole numbers pass as well, so 1 becomes 1.0. The value is not clamped here.
        if (fraction == body.end() || !fraction->is_number() || !std::isfinite(fraction->get<double>())) {
            return std::nullopt;
        }
        return PageMessage{Scroll{fraction->get<double>()}};
    }
    if (*type == "heading") {
        const std::string* id = textValue(body, "id");
        return id != nullptr ? std::optional(PageMessage{Heading{*id}}) : std::nullopt;
    }
    if (*type == "mermaid-error") {
        return PageMessage{MermaidError{}};
    }
    if (*type == "mermaid-viewer") {
        return mermaidViewer(body);
    }
    if (*type == "copy-code") {
        const std::string* text = textValue(body, "text");
        return text != nullptr ? std::optional(PageMessage{CopyCode{*text}}) : std::nullopt;
    }
    return std::nullopt;
}

} // namespace tolm::reader
