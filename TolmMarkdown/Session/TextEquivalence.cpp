#include "Session/TextEquivalence.hpp"

#include "Platform/UnicodeText.hpp"

namespace tolm::session {

bool canonicallyEquivalent(std::string_view a, std::string_view b)
{
    if (a == b) {
        return true;
    }
    // ASCII has one canonical form, so only other texts need composing.
    if (platform::isASCII(a) && platform::isASCII(b)) {
        return false;
    }
    const auto left = platform::composedForm(a);
    const auto right = platform::composedForm(b);
    return left && right && *left == *right;
}

} // namespace tolm::session
