/*
 * Converts between JSON values and the bytes held in the defaults store, and checks the numbers
 * read back.
 */
#include "Services/StoredJSON.hpp"

#include "Platform/BoundedJSON.hpp"

#include <cmath>

namespace tolm::services {

std::optional<platform::DefaultsData> encodeStoredJSON(const nlohmann::json& value)
{
    std::string text;
    try {
        text = value.dump();
    } catch (const nlohmann::json::exception&) {
        return std::nullopt;
    }
    // Outside texts JSON has no "/", so every one here is inside a text.
    platform::DefaultsData data;
    // The extra eighth is only an estimate: 800 bytes reserve 900, and a text with more slashes
    // makes the vector grow.
    data.reserve(text.size() + text.size() / 8);
    for (char c : text) {
        if (c == '/') {
            // "/a/b" is stored as "\/a\/b"; a JSON parser reads "\/" as a plain "/", so decoding
            // needs no reverse step.
            data.push_back('\\');
        }
        data.push_back(static_cast<std::uint8_t>(c));
    }
    return data;
}

std::optional<nlohmann::json> decodeStoredJSON(const platform::DefaultsData& data)
{
    return platform::parseBoundedJSON(std::string_view(reinterpret_cast<const char*>(data.data()), data.size()));
}

std::optional<double> finiteNumber(const nlohmann::json& value)
{
    if (!value.is_number()) {
        return std::nullopt;
    }
    const double number = value.get<double>();
    if (!std::isfinite(number)) {
        return std::nullopt;
    }
    return number;
}

} // namespace tolm::services
