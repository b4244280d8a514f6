#pragma once

#include <string>
#include <string_view>

namespace tolm::screens {

// Shown for a stored setting that is not a finite number.
inline constexpr std::string_view kMissingReadout = "—";

// The whole-number part (the fraction dropped) and the unit: "17 pt",
// "800 px". Formatted without the locale and without an integer
// conversion, so any stored number reads safely.
std::string wholeNumberReadout(double value, std::string_view unit);
// Two decimals with a full stop, then the multiplication sign: "1.60×".
std::string lineSpacingReadout(double value);

} // namespace tolm::screens
