#include "Session/FoldedText.hpp"

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include <cstdint>
#include <cstring>
#include <optional>
#include <unordered_map>

namespace tolm::session {

namespace {

// Folds one character at a time, remembering each character it folded:
// documents use few distinct characters, and folding one takes ICU calls.
class CharacterFolder {
public:
    CharacterFolder()
    {
        UErrorCode status = U_ZERO_ERROR;
        decomposition_ = icu::Normalizer2::getNFDInstance(status);
    }

    std::u16string_view fold(UChar32 c)
    {
        if (c < 0x80) {
            ascii_ = static_cast<char16_t>(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c);
            return {&ascii_, 1};
        }
        const auto known = folded_.find(c);
        if (known != folded_.end()) return known->second;
        icu::UnicodeString pieces;
        if (decomposition_ == nullptr || !decomposition_->getDecomposition(c, pieces)) pieces.setTo(c);
        icu::UnicodeString kept;
        for (int32_t i = 0; i < pieces.length();) {
            const UChar32 piece = pieces.char32At(i);
            if (u_charType(piece) != U_NON_SPACING_MARK) kept.append(piece);
            i += U16_LENGTH(piece);
        }
        kept.foldCase();
        std::u16string units(reinterpret_cast<const char16_t*>(kept.getBuffer()),
                             static_cast<std::size_t>(kept.length()));
        return folded_.emplace(c, std::move(units)).first->second;
    }

private:
    const icu::Normalizer2* decomposition_ = nullptr;
    std::unordered_map<UChar32, std::u16string> folded_;
    char16_t ascii_ = 0;
};

// Calls `visit(start, end, c)` for every character of UTF-8 text; a
// malformed byte is U+FFFD, which no query folds into.
template <typename Visit>
void forEachCharacter(std::string_view text, Visit visit)
{
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    const auto length = static_cast<int32_t>(text.size());
    for (int32_t offset = 0; offset < length;) {
        const int32_t start = offset;
        UChar32 c = 0;
        U8_NEXT(bytes, offset, length, c);
        if (!visit(static_cast<std::size_t>(start), static_cast<std::size_t>(offset), c < 0 ? 0xFFFD : c)) return;
    }
}

} // namespace

FoldedText::FoldedText(std::string_view query)
{
    CharacterFolder folder;
    forEachCharacter(query, [&](std::size_t, std::size_t, UChar32 c) {
        units_.append(folder.fold(c));
        return true;
    });
    // Knuth-Morris-Pratt: linear time whatever the text, so a hostile query
    // cannot make a search quadratic.
    prefixTable_.assign(units_.size(), 0);
    std::size_t k = 0;
    for (std::size_t i = 1; i < units_.size(); ++i) {
        while (k > 0 && units_[i] != units_[k]) k = prefixTable_[k - 1];
        if (units_[i] == units_[k]) ++k;
        prefixTable_[i] = k;
    }
    // An ASCII character folds to one ASCII unit; any other character may
    // fold to anything, so every byte of one may begin a match.
    for (int byte = 0; byte < 256; ++byte) {
        startBytes_[static_cast<std::size_t>(byte)] =
            byte >= 0x80 || (!units_.empty() && folder.fold(byte).front() == units_.front());
    }
    constexpr std::uint64_t kEveryByte = 0x0101010101010101ULL;
    const char16_t first = units_.empty() ? 0x80 : units_.front();
    const std::uint64_t lower = first < 0x80 ? first : 0x80;
    const std::uint64_t upper = lower >= 'a' && lower <= 'z' ? lower - ('a' - 'A') : lower;
    firstUnitBytes_ = lower * kEveryByte;
    firstUnitUpperBytes_ = upper * kEveryByte;
}

// Whether any of the eight bytes may begin a match: a byte of a non-ASCII
// character, or the first unit in either case.
bool FoldedText::mayStartIn(std::uint64_t word) const
{
    constexpr std::uint64_t kLow = 0x0101010101010101ULL;
    constexpr std::uint64_t kHigh = 0x8080808080808080ULL;
    const auto hasZeroByte = [](std::uint64_t value) { return ((value - kLow) & ~value & kHigh) != 0; };
    return (word & kHigh) != 0 || hasZeroByte(word ^ firstUnitBytes_) || hasZeroByte(word ^ firstUnitUpperBytes_);
}

void FoldedText::forEachMatch(std::string_view text, std::size_t limit,
                              const std::function<bool(const ByteRange&)>& found) const
{
    const std::size_t length = units_.size();
    if (length == 0 || limit == 0) return;
    CharacterFolder folder;
    // Where each of the last `length` folded units came from.
    std::vector<std::size_t> origins(length);
    std::size_t unitCount = 0;
    std::size_t matched = 0;
    std::size_t reported = 0;
    std::optional<ByteRange> pending;  // a match waiting for the combining marks after it
    const auto report = [&] {
        const bool more = found(*pending) && ++reported < limit;
        pending.reset();
        return more;
    };
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    const auto size = static_cast<int32_t>(text.size());
    for (int32_t offset = 0; offset < size;) {
        if (matched == 0 && !pending) {
            // No match under way: characters that cannot begin one are only
            // skipped, which is most of a text that does not match.
            while (size - offset >= 8) {
                std::uint64_t word = 0;
                std::memcpy(&word, bytes + offset, sizeof word);
                if (mayStartIn(word)) break;
                offset += 8;
            }
            while (offset < size && !startBytes_[bytes[offset]]) ++offset;
            if (offset == size) break;
        }
        const auto start = static_cast<std::size_t>(offset);
        UChar32 c = 0;
        U8_NEXT(bytes, offset, size, c);
        const auto end = static_cast<std::size_t>(offset);
        const std::u16string_view units = folder.fold(c < 0 ? 0xFFFD : c);
        if (pending) {
            if (units.empty()) {
                pending->end = end;
                continue;
            }
            if (!report()) return;
        }
        for (const char16_t unit : units) {
            origins[unitCount++ % length] = start;
            while (matched > 0 && unit != units_[matched]) matched = prefixTable_[matched - 1];
            if (unit == units_[matched]) ++matched;
            if (matched == length) {
                // The rest of this character's units belong to the match.
                pending = ByteRange{origins[unitCount % length], end};
                matched = 0;
                break;
            }
        }
    }
    if (pending) report();
}

std::vector<FoldedText::ByteRange> FoldedText::matches(std::string_view text, std::size_t limit) const
{
    std::vector<ByteRange> found;
    forEachMatch(text, limit, [&](const ByteRange& range) {
        found.push_back(range);
        return true;
    });
    return found;
}

} // namespace tolm::session
