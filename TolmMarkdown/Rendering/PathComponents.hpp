#pragma once

#include <filesystem>
#include <string_view>

namespace tolm::rendering {

// `base` with each "/"-separated piece of `relative` appended as a component,
// then standardized. A leading "/" adds nothing special: unlike
// std::filesystem's operator/, an absolute-looking text cannot replace `base`.
std::filesystem::path appendingPathComponents(const std::filesystem::path& base, std::string_view relative);

} // namespace tolm::rendering
