#include "Usage/UsageVocabulary.hpp"

namespace tolm::usage {

std::string usageWorkspaceSource(std::string_view openSource)
{
    if (openSource == "drag_drop") {
        return "drop";
    }
    if (openSource == "open_dialog") {
        return "dialog";
    }
    if (openSource == "recent" || openSource == "restore" || openSource == "sample") {
        return std::string(openSource);
    }
    return "system_open";
}

std::string usageOpenSource(const std::optional<std::string>& workspaceSource)
{
    if (!workspaceSource) {
        return "sidebar";
    }
    const std::string& source = *workspaceSource;
    if (source == "drop") {
        return "drag_drop";
    }
    if (source == "dialog") {
        return "open_dialog";
    }
    if (source == "recent" || source == "restore" || source == "sample" || source == "system_open") {
        return source;
    }
    return "sidebar";
}

} // namespace tolm::usage
