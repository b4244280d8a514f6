#include "Session/TextEquivalence.hpp"

#include <unicode/normalizer2.h>
#include <unicode/unistr.h>

#include <algorithm>

namespace tolm::session {
namespace {

bool isASCII(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

icu::UnicodeString unicode(std::string_view text)
{
    return icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
}

} // namespace

bool canonicallyEquivalent(std::string_view a, std::string_view b)
{
    if (a == b) {
        return true;
    }
    // ASCII has one canonical form, so only other texts need composing.
    if (isASCII(a) && isASCII(b)) {
        return false;
    }
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
    if (U_FAILURE(status)) {
        return false;
    }
    const icu::UnicodeString left = nfc->normalize(unicode(a), status);
    const icu::UnicodeString right = nfc->normalize(unicode(b), status);
    return U_SUCCESS(status) && left == right;
}

} // namespace tolm::session
