/*
 * Builds, as plain text, the JavaScript that the native side evaluates in the page. Strings go in
 * as JSON literals and fractional numbers through decimalText, so quotes and line breaks stay
 * inside their argument. All builders but pageIDAssignment first test that the page has the
 * function or object, so on a page without it the script does nothing instead of throwing.
 */
#include "Reader/PageScript.hpp"

#include <nlohmann/json.hpp>

#include <array>
#include <charconv>
#include <cmath>

namespace tolm::reader {

// The result carries its own quotes, so callers add none: a"b becomes "a\"b". dump throws on bytes
// that are not UTF-8.
std::string jsonStringLiteral(std::string_view text)
{
    try {
        return nlohmann::json(std::string(text)).dump();
    } catch (const nlohmann::json::type_error&) {
        return "\"\""; // not UTF-8
    }
}

// Gives the shortest text that reads back as the same double, whatever the locale: 17 becomes
// "17.0", 0.35 stays "0.35" and 1e30 stays "1e+30". NaN and the infinities become "0", since
// to_chars would write words that are no JavaScript numbers.
std::string decimalText(double value)
{
    if (!std::isfinite(value)) {
        return "0";
    }
    std::array<char, 32> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    std::string text(buffer.data(), result.ptr);
    if (text.find_first_of(".e") == std::string::npos) {
        text += ".0";
    }
    return text;
}

namespace pageScript {

std::string setStyle(const StyleKey& style)
{
    return "window.tolmmarkdownSetStyle && window.tolmmarkdownSetStyle(" + decimalText(style.fontSize) + ", " +
           decimalText(style.width) + ", " + decimalText(style.lineHeight) + ", " +
           (style.reduceMotion ? "true" : "false") + ", " + jsonStringLiteral(style.typeface) + ")";
}

std::string scrollTo(std::string_view headingID, bool afterLoad)
{
    // The second argument is left out, not sent as false, when this is no scroll after a load.
    return "window.tolmmarkdownScrollTo && window.tolmmarkdownScrollTo(" + jsonStringLiteral(headingID) +
           (afterLoad ? ", true)" : ")");
}

std::string restoreScroll(double fraction)
{
    return "window.tolmmarkdownRestoreScroll && window.tolmmarkdownRestoreScroll(" + decimalText(fraction) + ")";
}

std::string find(std::string_view query, std::int64_t index)
{
    // A missing function gives 0 here, where the && form would give undefined.
    return "window.tolmmarkdownFind ? window.tolmmarkdownFind(" + jsonStringLiteral(query) + ", " +
           std::to_string(index) + ") : 0";
}

std::string plainText(std::string_view which)
{
    return "window.tolmmarkdownPlainText && window.tolmmarkdownPlainText(" + jsonStringLiteral(which) + ")";
}

std::string disposeViewer()
{
    return "window.tolmmarkdownDisposeViewer && window.tolmmarkdownDisposeViewer('navigation')";
}

std::string pageIDAssignment(std::string_view pageID)
{
    return "window.tolmmarkdownPageID = " + jsonStringLiteral(pageID) + ";";
}

// `then` is pasted in as code, not quoted, so it must be a JavaScript expression. It runs only
// when the replacement returned something truthy, and the comma makes the whole script true
// whatever `then` gives. A page without the function answers false.
std::string replaceArticle(std::string_view pageID, std::string_view body,
                           const std::vector<std::string_view>& libraries, std::string_view then)
{
    std::string names = "[";
    for (const std::string_view library : libraries) {
        // `names` starts as "[", so a size above 1 means an entry is already in: a and b give
        // ["a","b"].
        names += (names.size() > 1 ? "," : "") + jsonStringLiteral(library);
    }
    names += "]";
    return "window.tolmmarkdownReplaceArticle ? window.tolmmarkdownReplaceArticle(" + jsonStringLiteral(pageID) + ", " +
           jsonStringLiteral(body) + ", " + names + ") && (" + std::string(then) + ", true) : false";
}

std::string activateNativeScrollbar(std::string_view pageID, bool active)
{
    return "window.tolmmarkdownNativeScrollbar && window.tolmmarkdownNativeScrollbar.activate(" +
           jsonStringLiteral(pageID) + (active ? ",true)" : ",false)");
}

std::string requestScrollMetrics(std::string_view pageID)
{
    return "window.tolmmarkdownNativeScrollbar && window.tolmmarkdownNativeScrollbar.metrics(" +
           jsonStringLiteral(pageID) + ")";
}

std::string scrollCommand(std::string_view pageID, std::int64_t version, std::int64_t number, std::string_view kind,
                          double value)
{
    // Version and number go out as integers, and only the value gets a decimal point: page p,
    // version 2, number 7, kind k and value 3 give "p",2,7,"k",3.0.
    return "window.tolmmarkdownNativeScrollbar && window.tolmmarkdownNativeScrollbar.command(" +
           jsonStringLiteral(pageID) + "," + std::to_string(version) + "," + std::to_string(number) + "," +
           jsonStringLiteral(kind) + "," + decimalText(value) + ")";
}

} // namespace pageScript

} // namespace tolm::reader
