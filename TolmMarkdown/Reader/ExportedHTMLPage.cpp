/*
 * Builds the exported page as one string, appended in document order once the images are inlined.
 * Small helpers reduce the shell's theme, typeface and numbers to values fit for the html
 * element's attributes. The stylesheet and the body go in as they are, so the caller must pass a
 * stylesheet without a closing style tag and a body that is already HTML.
 */
#include "Reader/ExportedHTMLPage.hpp"

#include "Reader/ExportedArticleHTML.hpp"
#include "Reader/PageScript.hpp"
#include "Rendering/HTMLEscaping.hpp"
#include "Rendering/ReadingType.hpp"
#include "Services/PreferenceStore.hpp"

#include <cmath>

namespace tolm::reader {
namespace {

// The match is exact: "Dark" gives "light".
std::string_view checkedTheme(std::string_view theme) { return theme == "dark" ? "dark" : "light"; }

std::string_view checkedReadingType(std::string_view type)
{
    // Going through the enum and back means the output is one of its own spellings, not the
    // caller's text.
    return rendering::rawValue(rendering::readingTypeFromRawValue(type).value_or(rendering::ReadingType::serif));
}

// Only finiteness is checked; zero and negative values pass unchanged.
std::string number(double value, double fallback) { return decimalText(std::isfinite(value) ? value : fallback); }

} // namespace

std::string exportedHTMLPage(std::string_view body, const std::filesystem::path& rootFolder,
                             std::string_view stylesheet, const session::ExportedArticleShell& shell)
{
    using services::PreferenceStore;
    const std::string inlined = ExportedArticleHTML::inlineImages(body, rootFolder);
    const std::string theme = rendering::escapeHTML(checkedTheme(shell.theme));

    std::string page;
    // The size is taken after inlining, when the data URLs are already in it; 1024 is an allowance
    // for the fixed markup, and exceeding it only costs a reallocation.
    page.reserve(inlined.size() + stylesheet.size() + 1024);
    page += "<!DOCTYPE html>\n<html class=\"";
    page += theme;
    page += "\" data-theme=\"";
    page += theme;
    page += "\" data-reading-type=\"";
    page += rendering::escapeHTML(checkedReadingType(shell.readingType));
    page += "\" data-reduce-motion=\"";
    page += shell.reduceMotion ? "1" : "0";
    page += "\" style=\"--reading-size: ";
    page += number(shell.fontSize, PreferenceStore::kDefaultReadingFontSize);
    page += "px; --reading-width: ";
    page += number(shell.width, PreferenceStore::kDefaultReadingWidth);
    page += "px; --line-height: ";
    page += number(shell.lineHeight, PreferenceStore::kDefaultLineSpacing);
    // With default-src 'none', the inlined images show only because of img-src data:, and the
    // style block below applies only because of 'unsafe-inline'.
    page += ";\">\n<head>\n<meta charset=\"utf-8\">\n"
            "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
            "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; img-src data:; "
            "style-src 'unsafe-inline'; script-src 'none'; font-src 'none'; connect-src 'none';\">\n"
            "<style>\n";
    page += stylesheet;
    // This rule follows the stylesheet so that it wins over an earlier display rule of equal
    // specificity.
    page += "\n.code-copy { display: none; }\n</style>\n</head>\n<body>\n<article id=\"content\">\n";
    page += inlined;
    page += "\n</article>\n</body>\n</html>";
    return page;
}

} // namespace tolm::reader
