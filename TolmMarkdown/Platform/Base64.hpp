#pragma once

#include "Platform/DefaultsValue.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace tolm::platform {

// Standard Base64 with padding.
std::string encodeBase64(const DefaultsData& bytes);
std::string encodeBase64(std::string_view bytes);
// Standard alphabet with padding only: nothing for any other text (no line
// breaks, no URL alphabet, no missing padding).
std::optional<DefaultsData> decodeBase64(std::string_view text);

} // namespace tolm::platform
