#include "Rendering/HeadingIdentifiers.hpp"

#include <unicode/uchar.h>
#include <unicode/ustring.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <optional>

namespace tolm::rendering {
namespace {

bool isAlphanumeric(UChar32 c)
{
    return (U_GET_GC_MASK(c) & (U_GC_L_MASK | U_GC_M_MASK | U_GC_N_MASK)) != 0;
}

// Full lower-case mapping of one scalar, without context or locale: no
// final-sigma or Turkish rules, so a slug is the same on every machine.
void appendLowercased(std::string& out, UChar32 c)
{
    if (c < 0x80) {
        out.push_back(static_cast<char>(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c));
        return;
    }
    std::array<UChar, 2> source{};
    int32_t sourceLength = 0;
    UBool isError = false;
    U16_APPEND(source.data(), sourceLength, 2, c, isError);
    std::array<UChar, 8> lowered{};
    UErrorCode status = U_ZERO_ERROR;
    int32_t loweredLength =
        u_strToLower(lowered.data(), static_cast<int32_t>(lowered.size()), source.data(), sourceLength, "", &status);
    if (U_FAILURE(status) || isError) {
        lowered = {};
        loweredLength = 0;
        U16_APPEND(lowered.data(), loweredLength, 2, c, isError);
    }
    for (int32_t i = 0; i < loweredLength;) {
        UChar32 scalar = 0;
        U16_NEXT(lowered.data(), i, loweredLength, scalar);
        std::array<char, 4> bytes{};
        int32_t byteCount = 0;
        U8_APPEND_UNSAFE(bytes.data(), byteCount, scalar);
        out.append(bytes.data(), static_cast<std::size_t>(byteCount));
    }
}

bool isUsablePath(std::string_view path)
{
    if (path.empty() || path.front() == '/') {
        return false;
    }
    std::size_t start = 0;
    while (true) {
        const std::size_t end = std::min(path.find('/', start), path.size());
        const std::string_view component = path.substr(start, end - start);
        if (component == "." || component == "..") {
            return false;
        }
        if (end == path.size()) {
            return true;
        }
        start = end + 1;
    }
}

std::string withForwardSlashes(std::string_view path)
{
    std::string result(path);
    std::replace(result.begin(), result.end(), '\\', '/');
    return result;
}

std::optional<std::string> lastUsableComponent(const std::string& path)
{
    std::size_t end = path.size();
    while (end > 0) {
        const std::size_t slash = path.rfind('/', end - 1);
        const std::size_t start = slash == std::string::npos ? 0 : slash + 1;
        const std::string component = path.substr(start, end - start);
        if (!component.empty() && component != "." && component != "..") {
            return component;
        }
        if (slash == std::string::npos) {
            break;
        }
        end = slash;
    }
    return std::nullopt;
}

// The same slug for text that is all ASCII, without a case-mapping call per
// character, written in place; nothing when the text is not all ASCII.
std::optional<std::string> asciiHeadingSlug(std::string_view text)
{
    std::string slug(text.size(), '\0');
    char* out = slug.data();
    bool pendingSeparator = false;
    for (const char byte : text) {
        const auto c = static_cast<unsigned char>(byte);
        if (c >= 0x80) {
            return std::nullopt;
        }
        const auto lower = static_cast<unsigned char>(c | 0x20);
        const bool letter = lower >= 'a' && lower <= 'z';
        if (!letter && !(c >= '0' && c <= '9')) {
            pendingSeparator = true;
            continue;
        }
        if (pendingSeparator && out != slug.data()) {
            *out++ = '-';
        }
        pendingSeparator = false;
        *out++ = static_cast<char>(letter ? lower : c);
    }
    slug.resize(static_cast<std::size_t>(out - slug.data()));
    return slug;
}

} // namespace

std::string headingSlug(std::string_view text)
{
    if (std::optional<std::string> ascii = asciiHeadingSlug(text)) {
        return std::move(*ascii);
    }
    std::string lowered;
    lowered.reserve(text.size());
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    const auto length = static_cast<int32_t>(text.size());
    for (int32_t i = 0; i < length;) {
        UChar32 c = 0;
        U8_NEXT_OR_FFFD(bytes, i, length, c);
        appendLowercased(lowered, c);
    }

    std::string slug;
    slug.reserve(lowered.size());
    bool pendingSeparator = false;
    const auto* lowBytes = reinterpret_cast<const uint8_t*>(lowered.data());
    const auto lowLength = static_cast<int32_t>(lowered.size());
    for (int32_t i = 0; i < lowLength;) {
        const int32_t start = i;
        UChar32 c = 0;
        U8_NEXT_OR_FFFD(lowBytes, i, lowLength, c);
        if (!isAlphanumeric(c)) {
            pendingSeparator = true;
            continue;
        }
        if (pendingSeparator && !slug.empty()) {
            slug.push_back('-');
        }
        pendingSeparator = false;
        slug.append(lowered, static_cast<std::size_t>(start), static_cast<std::size_t>(i - start));
    }
    return slug;
}

int HeadingSlugCounts::use(std::string_view slug)
{
    if (const auto found = counts_.find(slug); found != counts_.end()) {
        return found->second++;
    }
    auto* kept = static_cast<char*>(arena_.allocate(std::max<std::size_t>(slug.size(), 1), 1));
    std::copy(slug.begin(), slug.end(), kept);
    counts_.emplace(std::string_view(kept, slug.size()), 1);
    return 0;
}

std::string uniqueHeadingID(std::string slug, HeadingSlugCounts& counts)
{
    const int previous = counts.use(slug);
    if (previous == 0) {
        return slug;
    }
    std::array<char, 16> digits{};
    const auto written = std::to_chars(digits.data(), digits.data() + digits.size(), previous + 1);
    std::string id;
    id.reserve(slug.size() + 1 + static_cast<std::size_t>(written.ptr - digits.data()));
    id.append(slug);
    id.push_back('-');
    id.append(digits.data(), written.ptr);
    return id;
}

std::vector<HeadingItem> outlineHeadings(const std::vector<HeadingItem>& headings)
{
    if (!headings.empty() && headings.front().level == 1) {
        return {headings.begin() + 1, headings.end()};
    }
    return headings;
}

std::optional<std::string> headingLink(const std::optional<std::string>& relativePath,
                                       std::string_view fileName, std::string_view headingID)
{
    if (headingID.empty()) {
        return std::nullopt;
    }
    std::optional<std::string> path;
    if (relativePath) {
        std::string candidate = withForwardSlashes(*relativePath);
        if (isUsablePath(candidate)) {
            path = std::move(candidate);
        }
    }
    if (!path) {
        std::string name = withForwardSlashes(fileName);
        path = isUsablePath(name) ? std::optional<std::string>(std::move(name)) : lastUsableComponent(name);
    }
    if (!path) {
        return std::nullopt;
    }
    return *path + "#" + std::string(headingID);
}

} // namespace tolm::rendering
