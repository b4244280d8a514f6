#include "Services/StoredJSON.hpp"

#include <glib.h>

#include <cmath>
#include <memory>

namespace tolm {

std::optional<DefaultsData> encodeStoredJSON(const nlohmann::json& value)
{
    std::string text;
    try {
        text = value.dump();
    } catch (const nlohmann::json::exception&) {
        return std::nullopt;
    }
    // Outside texts JSON has no "/", so every one here is inside a text.
    DefaultsData data;
    data.reserve(text.size() + text.size() / 8);
    for (char c : text) {
        if (c == '/') {
            data.push_back('\\');
        }
        data.push_back(static_cast<std::uint8_t>(c));
    }
    return data;
}

std::optional<nlohmann::json> decodeStoredJSON(const DefaultsData& data)
{
    nlohmann::json value = nlohmann::json::parse(data.begin(), data.end(), nullptr, false);
    if (value.is_discarded()) {
        return std::nullopt;
    }
    return value;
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

std::string encodeBase64(const DefaultsData& bytes)
{
    std::unique_ptr<char, decltype(&g_free)> text(g_base64_encode(bytes.data(), bytes.size()), &g_free);
    return text.get();
}

std::optional<DefaultsData> decodeBase64(std::string_view text)
{
    if (text.size() % 4 != 0) {
        return std::nullopt;
    }
    const std::size_t padding = text.ends_with("==") ? 2 : text.ends_with("=") ? 1 : 0;
    for (std::size_t i = 0; i < text.size() - padding; ++i) {
        const char c = text[i];
        const bool inAlphabet = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                                c == '+' || c == '/';
        if (!inAlphabet) {
            return std::nullopt;
        }
    }
    // GLib's decoder skips what it does not know; the check above leaves it nothing to skip.
    const std::string terminated(text);
    gsize size = 0;
    std::unique_ptr<guchar, decltype(&g_free)> bytes(g_base64_decode(terminated.c_str(), &size), &g_free);
    return DefaultsData(bytes.get(), bytes.get() + size);
}

} // namespace tolm
