/*
 * Turns an event's properties into a JSON object, with each variant alternative choosing its own
 * JSON type.
 */
#include "Usage/UsageEvent.hpp"

namespace tolm::usage {

nlohmann::json UsageEvent::packageProperties() const
{
    auto object = nlohmann::json::object();
    for (const auto& [key, value] : properties) {
        std::visit([&, &propertyKey = key](const auto& payload) { object[propertyKey] = payload; }, value.payload);
    }
    return object;
}

} // namespace tolm::usage
