#include "Screens/SettingsReadout.hpp"

#include <charconv>
#include <cmath>

namespace tolm::screens {
namespace {

std::string fixed(double value, int decimals)
{
    // Enough for any double in fixed notation.
    char buffer[400];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    return std::string(buffer, result.ptr);
}

} // namespace

std::string wholeNumberReadout(double value, std::string_view unit)
{
    if (!std::isfinite(value)) {
        return std::string(kMissingReadout);
    }
    // Adding zero turns the -0 of a small negative into 0.
    return fixed(std::trunc(value) + 0.0, 0) + " " + std::string(unit);
}

std::string lineSpacingReadout(double value)
{
    if (!std::isfinite(value)) {
        return std::string(kMissingReadout);
    }
    return fixed(value, 2) + "×";
}

} // namespace tolm::screens
