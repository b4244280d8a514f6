/*
 * Translates between the open-source and workspace-source words and classifies documents by path.
 * The two translations are not exact inverses: "drag_drop" survives the round trip, but
 * "internal_link" becomes "system_open" and stays so.
 */
#include "Usage/UsageVocabulary.hpp"

#include "Rendering/PathHelpers.hpp"

namespace tolm::usage {
namespace {

std::string resolvedPathText(const std::filesystem::path& url)
{
    const auto resolved = rendering::resolvedPath(url);
    // A path that cannot be resolved is still compared, by its standardized text.
    return resolved ? resolved->string() : rendering::standardizedPathText(url.string());
}

} // namespace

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

std::string usageDocumentContext(const std::filesystem::path& document,
                                 const std::optional<std::filesystem::path>& helpDocument)
{
    const std::string path = resolvedPathText(document);
    // The help test comes first, so a help document stored inside a sample folder still counts as
    // "help".
    if (helpDocument && resolvedPathText(*helpDocument) == path) {
        return "help";
    }
    // The slashes on both sides make the marker match a whole folder name, so "/MySampleProject/"
    // does not count.
    if (path.find("/Tolm Markdown/Sample Project/") != std::string::npos ||
        path.find("/SampleProject/") != std::string::npos) {
        return "sample";
    }
    return "user";
}

} // namespace tolm::usage
