#include "Platform/BoundedJSON.hpp"

namespace tolm::platform {

std::optional<nlohmann::json> parseBoundedJSON(std::string_view text, int maxDepth)
{
    using Event = nlohmann::json::parse_event_t;
    bool tooDeep = false;
    // Refusing a container keeps nothing of it; once too deep, nothing more is kept at all.
    const nlohmann::json::parser_callback_t refuseDeep = [&](int depth, Event event, nlohmann::json&) {
        if ((event == Event::object_start || event == Event::array_start) && depth >= maxDepth) {
            tooDeep = true;
        }
        return !tooDeep;
    };
    nlohmann::json value = nlohmann::json::parse(text, refuseDeep, false);
    if (tooDeep || value.is_discarded()) {
        return std::nullopt;
    }
    return value;
}

} // namespace tolm::platform
