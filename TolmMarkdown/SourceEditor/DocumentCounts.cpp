/*
 * Counts the words and characters of a text and reports them as one line. Small texts are counted
 * within the call, larger ones in the background, and a shared copy of the newest text ties the
 * two paths together.
 */
#include "SourceEditor/DocumentCounts.hpp"

#include "Platform/Graphemes.hpp"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <cstdint>

namespace tolm::editor {

namespace {

std::int64_t wordCount(std::string_view text)
{
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    const auto length = static_cast<int32_t>(text.size());
    std::int64_t words = 0;
    bool inWord = false;
    for (int32_t offset = 0; offset < length;) {
        UChar32 c = 0;
        U8_NEXT(bytes, offset, length, c);
        // U8_NEXT gives a negative value for malformed bytes, which therefore count as part of a
        // word.
        const bool space = c >= 0 && u_isUWhiteSpace(c);
        // A word is counted at its first character: in "a  b", `a` makes 1, the spaces clear
        // inWord, and `b` makes 2.
        if (!space && !inWord) ++words;
        inWord = !space;
    }
    return words;
}

std::string counted(std::int64_t count, const char* singular, const char* plural)
{
    return std::to_string(count) + " " + (count == 1 ? singular : plural);
}

} // namespace

std::string DocumentCounts::text(std::string_view source)
{
    return counted(wordCount(source), "word", "words") + " \u00B7 " +
           counted(platform::graphemeCount(source), "character", "characters");
}

DocumentCounts::DocumentCounts(platform::Scheduler& scheduler, std::function<void(const std::string&)> counted)
    : scheduler_(scheduler), counted_(std::move(counted))
{
}

void DocumentCounts::count(const std::string& source)
{
    // Also holds while that text is still being counted; `counted_` is not called again.
    if (source_ && *source_ == source) {
        return;
    }
    // Shared, so a worker can go on reading this text after source_ has moved to a newer one.
    source_ = std::make_shared<const std::string>(source);
    line_.reset();
    if (source.size() <= kMainThreadBytes) {
        // A larger text's count may still be pending, and its late answer would overwrite this
        // line.
        counting_.cancel();
        line_ = text(source);
        counted_(*line_);
        return;
    }
    // Replacing the task drops the count of an older text, should it still be running.
    counting_ = scheduler_.runInBackground([source = source_] { return text(*source); },
                                           [this](std::string line) {
                                               line_ = std::move(line);
                                               counted_(*line_);
                                           });
}

} // namespace tolm::editor
