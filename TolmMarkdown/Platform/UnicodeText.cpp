/*
 * Composes and case-maps UTF-8 text through ICU's UTF-16 strings and converts the result back. The
 * case mappings handle ASCII in a plain loop and turn to ICU only for other text.
 */
#include "Platform/UnicodeText.hpp"

#include <unicode/locid.h>
#include <unicode/normalizer2.h>
#include <unicode/unistr.h>

#include <algorithm>

namespace tolm::platform {
namespace {

icu::UnicodeString unicode(std::string_view text)
{
    return icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
}

} // namespace

bool isASCII(std::string_view text)
{
    // The cast matters where char is signed: byte 0xC3 would be negative there and pass as less
    // than 0x80.
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

std::optional<std::string> composedForm(std::string_view text)
{
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
    if (U_FAILURE(status)) {
        return std::nullopt;
    }
    // The same status goes through both ICU calls, so it is checked after each one.
    const icu::UnicodeString composed = nfc->normalize(unicode(text), status);
    if (U_FAILURE(status)) {
        return std::nullopt;
    }
    std::string result;
    composed.toUTF8String(result);
    return result;
}

std::string lowercasedInRootLocale(std::string_view text)
{
    std::string result;
    if (isASCII(text)) {
        result.assign(text);
        for (char& c : result) {
            if (c >= 'A' && c <= 'Z') {
                c = static_cast<char>(c - 'A' + 'a');
            }
        }
        return result;
    }
    // The result can differ in length from the input, so it is built anew, not changed in place.
    unicode(text).toLower(icu::Locale::getRoot()).toUTF8String(result);
    return result;
}

std::string uppercasedInRootLocale(std::string_view text)
{
    std::string result;
    if (isASCII(text)) {
        result.assign(text);
        for (char& c : result) {
            if (c >= 'a' && c <= 'z') {
                c = static_cast<char>(c - 'a' + 'A');
            }
        }
        return result;
    }
    // Full mapping can lengthen the text: "ß" becomes "SS".
    unicode(text).toUpper(icu::Locale::getRoot()).toUTF8String(result);
    return result;
}

} // namespace tolm::platform
