#include "Reader/PageShell.hpp"

#include "Reader/PageScript.hpp"
#include "Rendering/ReadingType.hpp"
#include "Services/AppearancePreference.hpp"
#include "Services/PreferenceStore.hpp"

#include <glib.h>

#include <array>

namespace tolm::reader {

namespace {

// The languages the program's texts are written in.
constexpr std::array<std::string_view, 1> kTranslations = {"en"};

// A bundled library and the mark the renderer leaves where the page needs
// it. The body's text is escaped, so a document cannot write a mark.
struct PageLibrary {
    std::string_view marker;
    std::string_view file;
};

// Not the diagram library: a megabyte of script and more, which would hold
// back the first paint while it is compiled; the page loads it once a
// diagram nears the view.
constexpr std::array<PageLibrary, 2> kLibraries = {{
    {"<code class=\"language-", "highlight.min.js"},
    {"<span class=\"math ", "katex.min.js"},
}};

// How much of an article a page awaiting the next one lays out ahead.
constexpr std::size_t kAwaitingBodyLimit = 64 * 1024;

std::string shellHTML(std::string_view body, const WebSnapshot& look, std::string_view language,
                      std::string_view stylesheet, PageScrollBar scrollBar, bool awaitingArticle)
{
    std::string page;
    page.reserve(body.size() + stylesheet.size() + 1024);
    page += "<!DOCTYPE html>\n<html lang=\"";
    page += language;
    page += "\" class=\"";
    page += look.theme;
    // Set from the start, as the scroller will set it once the page is up:
    // taking the page's own bar away after the first paint lays the whole
    // page out again.
    if (scrollBar == PageScrollBar::native) {
        page += " native-scrollbar";
    }
    if (awaitingArticle) {
        page += " awaiting-article";
    }
    page += "\" data-theme=\"";
    page += look.theme;
    page += "\" data-reading-type=\"";
    page += look.typeface;
    page += "\" data-reduce-motion=\"";
    page += look.reduceMotion ? "1" : "0";
    page += "\" style=\"--reading-size: ";
    page += decimalText(look.fontSize);
    page += "px; --reading-width: ";
    page += decimalText(look.width);
    page += "px; --line-height: ";
    page += decimalText(look.lineHeight);
    page += ";\">\n<head>\n<meta charset=\"utf-8\">\n"
            "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
            "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; img-src tolmmarkdown-asset: "
            "data:; style-src 'unsafe-inline'; script-src tolmmarkdown-asset:; font-src 'none'; connect-src 'none'; "
            "object-src 'none'; base-uri 'none'; form-action 'none';\">\n<style>\n";
    page += stylesheet;
    page += "\n</style>\n</head>\n<body>\n<article id=\"content\">\n";
    page += body;
    page += "\n</article>\n";
    for (const std::string_view library : pageLibraries(body)) {
        page += "<script src=\"tolmmarkdown-asset://bundle/";
        page += library;
        page += "\"></script>\n";
    }
    page += "<script src=\"tolmmarkdown-asset://bundle/reader.js\"></script>\n"
            "</body>\n</html>";
    return page;
}

} // namespace

std::string pageLanguage()
{
    for (const char* const* name = g_get_language_names(); *name != nullptr; ++name) {
        const std::string_view wanted(*name);
        const std::string_view language = wanted.substr(0, wanted.find_first_of("_.@"));
        for (const std::string_view translation : kTranslations) {
            if (translation == wanted || translation == language) {
                return std::string(translation);
            }
        }
    }
    return "en";
}

std::vector<std::string_view> pageLibraries(std::string_view body)
{
    // Each library only for a page that holds what it draws.
    std::vector<std::string_view> needed;
    for (const PageLibrary& library : kLibraries) {
        if (body.find(library.marker) != std::string_view::npos) {
            needed.push_back(library.file);
        }
    }
    return needed;
}

std::string pageHTML(std::string_view body, const WebSnapshot& look, std::string_view language,
                     std::string_view stylesheet, PageScrollBar scrollBar)
{
    return shellHTML(body, look, language, stylesheet, scrollBar, false);
}

std::string awaitingPageHTML(std::string_view body, const WebSnapshot& look, std::string_view language,
                             std::string_view stylesheet)
{
    // Cut at a line's end, never inside a tag: more text only costs time.
    if (body.size() > kAwaitingBodyLimit) {
        const std::size_t end = body.rfind('\n', kAwaitingBodyLimit);
        body = body.substr(0, end == std::string_view::npos ? 0 : end);
    }
    return shellHTML(body, look, language, stylesheet, PageScrollBar::native, true);
}

WebSnapshot readingSnapshot(const services::PreferenceStore& preferences, const services::AppearanceMonitor& monitor,
                            bool reduceMotion, std::int64_t generation, std::string rootPath)
{
    WebSnapshot snapshot;
    snapshot.generation = generation;
    snapshot.theme = services::isDark(preferences.appearance().get(), monitor) ? "dark" : "light";
    snapshot.fontSize = preferences.readingFontSize().get();
    snapshot.width = preferences.readingWidth().get();
    snapshot.lineHeight = preferences.lineSpacing().get();
    snapshot.typeface = std::string(rawValue(preferences.readingType().get()));
    snapshot.reduceMotion = reduceMotion;
    snapshot.rootPath = std::move(rootPath);
    return snapshot;
}

std::string imageRootPath(const std::filesystem::path& documentPath,
                          const std::optional<std::filesystem::path>& containingFolder)
{
    if (containingFolder) {
        return containingFolder->string();
    }
    return documentPath.parent_path().string();
}

} // namespace tolm::reader
