/*
 * Turns heading text into slugs, numbers the repeats within one document, and builds "path#id"
 * links. A slug is first tried on an ASCII path that writes straight into a presized buffer; the
 * first non-ASCII byte abandons that attempt and the whole text is redone through ICU.
 * UniqueHeadingIDs then looks the slug up in a hash table whose slots point into slugs_, which in
 * turn holds offsets into keys_. Its answers depend on call order, so headings must be passed in
 * document order.
 */
#include "Rendering/HeadingIdentifiers.hpp"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <functional>
#include <new>
#include <optional>

namespace tolm::rendering {
namespace {

bool isAlphanumeric(UChar32 c)
{
    // Marks count as well as letters and numbers, so a combining accent stays in the slug instead
    // of splitting a word.
    return (U_GET_GC_MASK(c) & (U_GC_L_MASK | U_GC_M_MASK | U_GC_N_MASK)) != 0;
}

// Each ASCII byte's character in a slug (its lower-case letter, or the
// digit), 0 for a separator; kNotASCII for a byte of a longer UTF-8 sequence.
constexpr char kNotASCII = '\x80';
constexpr std::array<char, 256> kASCIISlugCharacters = [] {
    std::array<char, 256> characters{};
    for (int c = 0; c < 256; ++c) {
        if (c >= 0x80) {
            characters[c] = kNotASCII;
        } else if (c >= 'A' && c <= 'Z') {
            characters[c] = static_cast<char>(c - 'A' + 'a');
        } else if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) {
            characters[c] = static_cast<char>(c);
        }
    }
    return characters;
}();

// Writes the slug of `text` at `out`, which has room for text.size() bytes,
// in one pass without a case-mapping call; returns the slug's end, or
// nullptr when the text is not all ASCII.
char* writeASCIISlug(char* out, std::string_view text)
{
    char* const begin = out;
    bool pendingSeparator = false;
    for (const char byte : text) {
        const char c = kASCIISlugCharacters[static_cast<unsigned char>(byte)];
        // A separator is only remembered here and written before the next kept character, so
        // leading and trailing runs leave no "-": "  Hello, World!" gives "hello-world". Each "-"
        // stands for at least one skipped byte, which is why the output never outgrows the text.
        if (c == 0) {
            pendingSeparator = true;
            continue;
        }
        if (c == kNotASCII) {
            // Bytes already written stay in the buffer, so the caller has to discard them and
            // start over.
            return nullptr;
        }
        if (pendingSeparator && out != begin) {
            *out++ = '-';
        }
        pendingSeparator = false;
        *out++ = c;
    }
    return out;
}

void appendUTF8(std::string& out, UChar32 scalar)
{
    std::array<char, 4> bytes{};
    int32_t byteCount = 0;
    // The macro checks neither the scalar nor the space; four bytes hold the longest UTF-8
    // sequence.
    U8_APPEND_UNSAFE(bytes.data(), byteCount, scalar);
    out.append(bytes.data(), static_cast<std::size_t>(byteCount));
}

// The slug of any text, appended to an empty `slug`. Lower-casing is the full
// mapping of each scalar alone, without context or locale: no final-sigma or
// Turkish rules, so a slug is the same on every machine. That is the simple
// mapping but for one scalar, capital I with dot above, whose full mapping
// is two.
void appendUnicodeSlug(std::string& slug, std::string_view text)
{
    bool pendingSeparator = false;
    const auto keep = [&](UChar32 lowered) {
        if (!isAlphanumeric(lowered)) {
            pendingSeparator = true;
            return;
        }
        if (pendingSeparator && !slug.empty()) {
            slug.push_back('-');
        }
        pendingSeparator = false;
        appendUTF8(slug, lowered);
    };
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    // ICU's macros index with int32_t, so the text must be shorter than 2 GB.
    const auto length = static_cast<int32_t>(text.size());
    for (int32_t i = 0; i < length;) {
        UChar32 c = 0;
        // Ill-formed bytes decode to U+FFFD, a symbol and not a letter, mark or number, so they
        // act as separators.
        U8_NEXT_OR_FFFD(bytes, i, length, c);
        if (c == 0x130) {
            keep('i');
            // U+0307 is a combining mark, so it passes the filter and follows the "i" directly.
            keep(0x307);
        } else {
            keep(u_tolower(c));
        }
    }
}

// Accepts a relative path with no "." or ".." component. Empty components pass, so "docs/" and
// "a//b" are usable, while "/a", "a/../b" and the empty path are not.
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
    // Backslashes must be converted before the path is checked, since isUsablePath splits only at
    // "/" and would take "..\a.md" for one ordinary component.
    std::string result(path);
    std::replace(result.begin(), result.end(), '\\', '/');
    return result;
}

// Walks the components from the end and returns the first that can name something: "a/b/.." gives
// "b", and "/" gives nothing. The loop condition keeps end - 1 from wrapping below zero.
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

} // namespace

std::string headingSlug(std::string_view text)
{
    std::string slug(text.size(), '\0');
    if (char* end = writeASCIISlug(slug.data(), text)) {
        slug.resize(static_cast<std::size_t>(end - slug.data()));
        return slug;
    }
    // Drops what the ASCII attempt left behind, because appendUnicodeSlug uses emptiness to tell
    // whether a "-" may be written.
    slug.clear();
    appendUnicodeSlug(slug, text);
    return slug;
}

void UniqueHeadingIDs::reserve(std::size_t headings, std::size_t textBytes)
{
    if (headings == 0) {
        return;
    }
    std::size_t slotCount = 16;
    // Matches the three-quarters limit in use(): 16 slots serve 12 headings, and 13 need 32.
    while (slotCount / 4 * 3 < headings) {
        slotCount *= 2;
    }
    // allocateSlots discards the old table without rehashing, so resizing here is allowed only
    // while no slug is stored.
    if (slotCount > slotCount_ && slugs_.empty()) {
        allocateSlots(slotCount);
    }
    slugs_.reserve(headings);
    keys_.reserve(textBytes);
}

std::string UniqueHeadingIDs::next(std::string_view text)
{
    std::string id;
    appendNext(id, text);
    return id;
}

void UniqueHeadingIDs::appendNext(std::string& out, std::string_view text)
{
    // The buffer only grows, so writing a slug never clears it first.
    if (slug_.size() < text.size()) {
        slug_.resize(text.size());
    }
    std::string_view slug;
    if (const char* end = writeASCIISlug(slug_.data(), text)) {
        slug = std::string_view(slug_.data(), static_cast<std::size_t>(end - slug_.data()));
    } else {
        slug_.clear();
        appendUnicodeSlug(slug_, text);
        slug = slug_;
    }
    if (slug.empty()) {
        slug = "section";
    }
    // `text` is read to its end by now, so `out` may grow over it.
    const std::uint32_t previous = use(slug);
    // `slug` views slug_ or a literal, never keys_, so it is still valid after use() has grown
    // keys_.
    out.append(slug);
    if (previous > 0) {
        std::array<char, 16> digits{};
        // `previous` counts earlier uses, so the second "Setup" has 1 and becomes "setup-2".
        // Sixteen characters are ample for a 32-bit number.
        const auto written = std::to_chars(digits.data(), digits.data() + digits.size(), previous + 1);
        out.push_back('-');
        out.append(digits.data(), written.ptr);
    }
}

std::uint32_t UniqueHeadingIDs::use(std::string_view slug)
{
    // Also true for the initial zero slots, so the first call allocates the table. Keeping a
    // quarter of the slots free guarantees that the probe below reaches an empty one and ends.
    if (slotCount_ / 4 * 3 <= slugs_.size()) {
        grow();
    }
    const std::size_t hash = std::hash<std::string_view>{}(slug);
    // The slot position comes from the hash's low bits, so the high half still tells apart slugs
    // that meet in the same probe run.
    const auto tag = static_cast<std::uint32_t>(hash >> 32);
    const std::size_t mask = slotCount_ - 1;
    for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
        Slot& slot = slots_[at];
        // Slugs are never removed, so a free slot proves this one is new. Its text is copied into
        // keys_ because the caller's buffer is reused.
        if (slot.slug == 0) {
            slugs_.push_back(Slug{static_cast<std::uint32_t>(keys_.size()), static_cast<std::uint32_t>(slug.size()), 1});
            keys_.append(slug);
            slot = Slot{tag, static_cast<std::uint32_t>(slugs_.size())};
            return 0;
        }
        if (slot.tag != tag) {
            continue;
        }
        Slug& known = slugs_[slot.slug - 1];
        // Equal tags do not prove equal slugs; only the text comparison decides.
        if (std::string_view(keys_).substr(known.start, known.length) == slug) {
            return known.uses++;
        }
    }
}

void UniqueHeadingIDs::allocateSlots(std::size_t slotCount)
{
    auto* slots = static_cast<Slot*>(std::calloc(slotCount, sizeof(Slot)));
    if (slots == nullptr) {
        // Thrown before slots_ is touched, so a failed allocation leaves the previous table in
        // place.
        throw std::bad_alloc();
    }
    slots_.reset(slots);
    slotCount_ = slotCount;
}

void UniqueHeadingIDs::grow()
{
    // The old table can go first, since slugs_ and keys_ hold everything needed to rebuild it.
    allocateSlots(std::max<std::size_t>(16, 2 * slotCount_));
    const std::size_t mask = slotCount_ - 1;
    for (std::size_t index = 0; index < slugs_.size(); ++index) {
        const Slug& known = slugs_[index];
        const std::size_t hash = std::hash<std::string_view>{}(std::string_view(keys_).substr(known.start, known.length));
        std::size_t at = hash & mask;
        // Stored slugs are all distinct, so finding a free slot is enough and no text is compared.
        while (slots_[at].slug != 0) {
            at = (at + 1) & mask;
        }
        slots_[at] = Slot{static_cast<std::uint32_t>(hash >> 32), static_cast<std::uint32_t>(index + 1)};
    }
}

std::vector<HeadingItem> outlineHeadings(const std::vector<HeadingItem>& headings)
{
    // Only the first heading can be dropped: levels 1, 2, 1 become 2, 1.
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
        // An unusable relative path is passed over whole, but an unusable file name is cut down to
        // its last good component: "../x.md" with "/docs/x.md" gives "x.md#id".
        path = isUsablePath(name) ? std::optional<std::string>(std::move(name)) : lastUsableComponent(name);
    }
    if (!path) {
        return std::nullopt;
    }
    return *path + "#" + std::string(headingID);
}

} // namespace tolm::rendering
