/*
 * Walks the bytes once, skipping ASCII in blocks and checking every other sequence by its lead
 * byte, its length and the range of its second byte. The first violation ends the walk; empty
 * input is valid.
 */
#include "Platform/UTF8Validation.hpp"

#include <cstdint>
#include <cstring>

namespace tolm::platform {

bool isStrictUTF8(std::string_view bytes)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const unsigned char* const end = p + bytes.size();
    while (p < end) {
        // Documents are mostly ASCII: check eight bytes at a time.
        if (end - p >= 8) {
            std::uint64_t word = 0;
            // memcpy because p may not be aligned for a 64-bit read.
            std::memcpy(&word, p, sizeof word);
            // One high bit set in the block sends p through the bytewise path, which may try a
            // block again after one character.
            if ((word & 0x8080808080808080ULL) == 0) {
                p += 8;
                continue;
            }
        }
        const unsigned char lead = *p;
        if (lead < 0x80) {
            ++p;
            continue;
        }
        int trailing = 0;
        // Bounds for the second byte; a few leads narrow them.
        unsigned char low = 0x80;
        unsigned char high = 0xBF;
        // C0 and C1 could only start overlong forms of ASCII.
        if (lead >= 0xC2 && lead <= 0xDF) {
            trailing = 1;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            trailing = 2;
            if (lead == 0xE0) {
                low = 0xA0;  // overlong
            } else if (lead == 0xED) {
                high = 0x9F;  // surrogates
            }
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            trailing = 3;
            if (lead == 0xF0) {
                low = 0x90;  // overlong
            } else if (lead == 0xF4) {
                high = 0x8F;  // above U+10FFFF
            }
        } else {
            return false;
        }
        // Must precede the reads of p[1] and beyond: E2 with two bytes left gives 2 <= 2 and is
        // refused.
        if (end - p <= trailing) {
            return false;
        }
        if (p[1] < low || p[1] > high) {
            return false;
        }
        for (int i = 2; i <= trailing; ++i) {
            if ((p[i] & 0xC0) != 0x80) {
                return false;
            }
        }
        p += trailing + 1;
    }
    return true;
}

} // namespace tolm::platform
