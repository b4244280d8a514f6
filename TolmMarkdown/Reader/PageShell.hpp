#pragma once

#include "Reader/WebSnapshot.hpp"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tolm::services {
class AppearanceMonitor;
class PreferenceStore;
} // namespace tolm::services

namespace tolm::reader {

// Who draws the page's scroll bar: the page itself, or the native scroller
// beside the view (the page then hides its own).
enum class PageScrollBar { page, native };

// The complete reading page around a rendered body: language, theme,
// typography, motion and the scroll bar's owner on the html element, the content security policy,
// the stylesheet inline, the bundled libraries the body needs before its
// first paint (code colouring, math, in that order) and the reader script. Nothing inserted is
// escaped: each value is a fixed word, a number, one of our own language
// identifiers, our stylesheet or the renderer's already escaped HTML.
std::string pageHTML(std::string_view body, const WebSnapshot& look, std::string_view language,
                     std::string_view stylesheet, PageScrollBar scrollBar = PageScrollBar::page);

// The page a web process started ahead waits on for its first article:
// see-through until the article is put in, so that placed over the page shown
// it hides nothing. It holds the start of `body` out of sight, so that the
// engine has laid out text like the next article's before it comes: a new
// process lays out its first text several times slower.
std::string awaitingPageHTML(std::string_view body, const WebSnapshot& look, std::string_view language,
                             std::string_view stylesheet);

// The bundled libraries `body` needs from the start, as file names, in the
// order they load: code colouring, math. The page itself loads the diagram
// library once a diagram nears the view.
std::vector<std::string_view> pageLibraries(std::string_view body);

// The page's language: the first of the user's languages that the program
// is translated into, as our own identifier (never text from the
// environment), else "en".
std::string pageLanguage();

// The snapshot of the current preferences for a page of `generation`.
WebSnapshot readingSnapshot(const services::PreferenceStore& preferences, const services::AppearanceMonitor& monitor,
                            bool reduceMotion, std::int64_t generation, std::string rootPath);

// The folder a document's images may come from: the listed folder holding
// it, else the document's own folder.
std::string imageRootPath(const std::filesystem::path& documentPath,
                          const std::optional<std::filesystem::path>& containingFolder);

} // namespace tolm::reader
