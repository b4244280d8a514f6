#pragma once

#include <string>
#include <string_view>

namespace tolm::rendering {

// `base` with each "/"-separated piece of `relative` appended as a component,
// then standardized, as text. A leading "/" adds nothing special: unlike
// std::filesystem's operator/, an absolute-looking text cannot replace `base`.
std::string appendingPathComponents(std::string_view base, std::string_view relative);

} // namespace tolm::rendering
