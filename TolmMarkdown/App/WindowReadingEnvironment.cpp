#include "App/WindowReadingEnvironment.hpp"

#include "Session/UsageRecorder.hpp"

#include <gio/gio.h>

namespace tolm::app {

std::optional<std::string> WindowReadingEnvironment::shownDocumentPath() const
{
    const auto& document = document_.get();
    return document ? std::optional(document->url.string()) : std::nullopt;
}

void WindowReadingEnvironment::openInBrowser(const std::string& uri)
{
    // Asynchronous: a slow or missing browser never holds up the window.
    g_app_info_launch_default_for_uri_async(uri.c_str(), nullptr, nullptr, nullptr, nullptr);
}

void WindowReadingEnvironment::recordCodeCopied()
{
    usage_.featureUsed("copy", "code", "reader", {});
}

} // namespace tolm::app
