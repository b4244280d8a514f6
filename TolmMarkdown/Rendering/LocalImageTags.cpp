/*
 * Swaps local image tags in rendered HTML for text the caller supplies, and turns escaped HTML
 * back into plain characters. A rewrite first collects the byte ranges of the tags, then asks the
 * callback for every replacement, and only then builds the new body. The tags handed to the
 * callback are views into the body, so it must stay alive and unchanged until the rewrite returns.
 */
#include "Rendering/LocalImageTags.hpp"

#include <glib.h>

#include <array>
#include <memory>
#include <utility>
#include <vector>

namespace tolm::rendering {
namespace {

// Neither group can cross a double quote. The path needs at least one byte, while an empty
// alternative text still matches.
constexpr std::string_view kImageTagPattern = R"re(<img src="tolmmarkdown-asset://image/([^"]+)" alt="([^"]*)">)re";

struct RegexDeleter {
    void operator()(GRegex* regex) const { g_regex_unref(regex); }
};
struct MatchInfoDeleter {
    void operator()(GMatchInfo* info) const { g_match_info_free(info); }
};

struct FoundTag {
    std::size_t start = 0;
    std::size_t end = 0;
    LocalImageTag tag;
};

// No value means the pattern could not be compiled; an empty vector means no tag was found.
std::optional<std::vector<FoundTag>> findTags(std::string_view body)
{
    // Raw: byte offsets, and no UTF-8 check of the body (its NULs are fine).
    GError* error = nullptr;
    const std::unique_ptr<GRegex, RegexDeleter> regex(
        g_regex_new(std::string(kImageTagPattern).c_str(), G_REGEX_RAW, GRegexMatchFlags(0), &error));
    if (!regex) {
        g_clear_error(&error);
        return std::nullopt;
    }
    std::vector<FoundTag> tags;
    GMatchInfo* rawInfo = nullptr;
    g_regex_match_full(regex.get(), body.data(), static_cast<gssize>(body.size()), 0, GRegexMatchFlags(0), &rawInfo,
                       nullptr);
    // GLib hands out match info even when nothing matched, so it is owned here in either case.
    const std::unique_ptr<GMatchInfo, MatchInfoDeleter> info(rawInfo);
    while (info && g_match_info_matches(info.get())) {
        gint start = -1, end = -1, sourceStart = -1, sourceEnd = -1, altStart = -1, altEnd = -1;
        // A range that cannot be had leaves the tag as it is (no entry).
        if (g_match_info_fetch_pos(info.get(), 0, &start, &end) && start >= 0 &&
            g_match_info_fetch_pos(info.get(), 1, &sourceStart, &sourceEnd) && sourceStart >= 0) {
            FoundTag found;
            found.start = static_cast<std::size_t>(start);
            found.end = static_cast<std::size_t>(end);
            found.tag.escapedSource = body.substr(static_cast<std::size_t>(sourceStart),
                                                  static_cast<std::size_t>(sourceEnd - sourceStart));
            if (g_match_info_fetch_pos(info.get(), 2, &altStart, &altEnd) && altStart >= 0) {
                found.tag.escapedAlternativeText =
                    body.substr(static_cast<std::size_t>(altStart), static_cast<std::size_t>(altEnd - altStart));
            }
            tags.push_back(found);
        }
        // The search goes on behind the previous match, so ranges come out ascending and never
        // overlap; the assembly in rewriteLocalImageTags relies on that.
        if (!g_match_info_next(info.get(), nullptr)) {
            break;
        }
    }
    return tags;
}

} // namespace

std::string rewriteLocalImageTags(std::string_view body,
                                  const std::function<std::string(const LocalImageTag&)>& replacement)
{
    const std::optional<std::vector<FoundTag>> tags = findTags(body);
    if (!tags || tags->empty()) {
        return std::string(body);
    }
    // Results are stored by tag index, so the order of the calls does not affect the order of
    // assembly.
    std::vector<std::string> replacements(tags->size());
    for (std::size_t i = tags->size(); i-- > 0;) {
        replacements[i] = replacement((*tags)[i].tag);
    }
    // Put together front to back: each tag's text is replaced exactly once.
    std::string rewritten;
    rewritten.reserve(body.size());
    std::size_t copied = 0;
    for (std::size_t i = 0; i < tags->size(); ++i) {
        // Copies the gap since the previous tag: with tags at 10-50 and 60-90, the second round
        // copies bytes 50 to 59.
        rewritten.append(body.substr(copied, (*tags)[i].start - copied));
        rewritten += replacements[i];
        copied = (*tags)[i].end;
    }
    rewritten.append(body.substr(copied));
    return rewritten;
}

std::string unescapedHTML(std::string_view text)
{
    // No entity is the start of another, so the order of the table does not matter.
    static constexpr std::array<std::pair<std::string_view, char>, 5> kEntities = {{
        {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&#39;", '\''},
    }};
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        bool replaced = false;
        if (text[i] == '&') {
            for (const auto& [entity, character] : kEntities) {
                if (text.substr(i).starts_with(entity)) {
                    out.push_back(character);
                    i += entity.size();
                    replaced = true;
                    break;
                }
            }
        }
        // An ampersand that starts none of the five entities is kept as an ordinary character.
        if (!replaced) {
            out.push_back(text[i++]);
        }
    }
    return out;
}

} // namespace tolm::rendering
