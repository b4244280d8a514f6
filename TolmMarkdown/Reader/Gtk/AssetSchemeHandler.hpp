#pragma once

#include <webkit/webkit.h>

#include <filesystem>
#include <functional>

namespace tolm::reader {

// The web context of every reading view, with the private asset scheme
// registered on it. Each request is answered off the main thread, with the
// image folder its own view authorized when the request arrived.
WebKitWebContext* readingWebContext();

// Makes `root` the folder images of `view`'s pages may come from.
void authorizeImageRoot(WebKitWebView* view, const std::filesystem::path& root);

} // namespace tolm::reader
