#pragma once

#include "Reader/StyleKey.hpp"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tolm::reader {

// `text` as a JSON string literal with its quotes: the form of every text
// argument passed to a page function. Text that is not UTF-8 gives "".
std::string jsonStringLiteral(std::string_view text);

// The shortest decimal text that reads back as the same double, with ".0"
// after a whole number (17 is "17.0"). A non-finite value, which no page
// function or style could use, is written "0".
std::string decimalText(double value);

// The texts evaluated in the reading page. Each tests for its page function
// first, so a page without it does nothing (find then yields 0).
namespace pageScript {

std::string setStyle(const StyleKey& style);
std::string scrollTo(std::string_view headingID, bool afterLoad);
std::string restoreScroll(double fraction);
std::string find(std::string_view query, std::int64_t index);
// `which` is "page" or "selection".
std::string plainText(std::string_view which);
std::string disposeViewer();
std::string pageIDAssignment(std::string_view pageID);
// Puts `body` in place of the loaded page's article under a new page id,
// loading the `libraries` the page lacks, then runs `then`; yields true
// when the article was replaced (a page without the function yields false).
std::string replaceArticle(std::string_view pageID, std::string_view body,
                           const std::vector<std::string_view>& libraries, std::string_view then);

std::string activateNativeScrollbar(std::string_view pageID, bool active);
std::string requestScrollMetrics(std::string_view pageID);
std::string scrollCommand(std::string_view pageID, std::int64_t version, std::int64_t number, std::string_view kind,
                          double value);

} // namespace pageScript

} // namespace tolm::reader
