/*
 * Recognises a block of flat "key: value" lines between two "---" fences at the very start of a
 * text and takes the title out of it. parse cuts the text into lines with scanLine, hands each
 * line that is neither blank nor a comment to keyLine, and gives up on the whole block at the
 * first line that does not fit. The title is the one value kept, yet the other key lines are
 * checked just as strictly. Lines, keys and the body are views into the caller's text, so that
 * text must outlive the result; values are copied because quotes and escapes change them.
 */
#include "Rendering/FrontMatter.hpp"

#include "Rendering/TextTrimming.hpp"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

namespace tolm::rendering::FrontMatter {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
// Characters that start YAML's lists, mappings, anchors, aliases, tags and
// block scalars: a value beginning with one is more than a flat text.
constexpr std::string_view kReservedValueStarts = "!&*{[|>@`%?-";

// One line without its break. `next` is the offset where the following line starts, or the text's
// size when this line ends the text without a break.
struct Line {
    std::string_view content;
    std::size_t next = 0;
    bool hasBreak = false;
    bool isFence = false;
};

bool isSpaceOrTab(char c)
{
    return c == ' ' || c == '\t';
}

// Three dashes at the line's start, then nothing but spaces and tabs: "---  " is a fence, while
// "----" and " ---" are not.
bool isFenceLine(std::string_view content)
{
    if (content.size() < 3 || content.substr(0, 3) != "---") {
        return false;
    }
    for (std::size_t i = 3; i < content.size(); ++i) {
        if (!isSpaceOrTab(content[i])) {
            return false;
        }
    }
    return true;
}

Line scanLine(std::string_view text, std::size_t start)
{
    std::size_t end = start;
    while (end < text.size() && text[end] != '\n' && text[end] != '\r') {
        ++end;
    }
    Line line;
    line.content = text.substr(start, end - start);
    line.hasBreak = end < text.size();
    line.next = end;
    if (line.hasBreak) {
        // CR LF is one break: in "a\r\nb" scanned from 0, `end` is 1 and `next` becomes 3. A lone
        // CR or LF moves on by 1.
        line.next += (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ? 2 : 1;
    }
    line.isFence = isFenceLine(line.content);
    return line;
}

// Unicode whitespace and line breaks, read as UTF-8; malformed bytes are not
// whitespace.
bool isWhitespaceAt(std::string_view text, std::size_t index, std::size_t& length)
{
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    auto i = static_cast<int32_t>(index);
    UChar32 c = 0;
    U8_NEXT(bytes, i, static_cast<int32_t>(text.size()), c);
    // U8_NEXT has moved `i` past the character, so the difference is its length in bytes, which
    // firstNonWhitespace needs to step on.
    length = static_cast<std::size_t>(i) - index;
    return c >= 0 && u_isUWhiteSpace(c);
}

// Gives text.size() for a text that is empty or all whitespace; parse takes that as a blank line.
std::size_t firstNonWhitespace(std::string_view text)
{
    std::size_t index = 0;
    while (index < text.size()) {
        std::size_t length = 0;
        if (!isWhitespaceAt(text, index, length)) {
            return index;
        }
        index += length;
    }
    return index;
}

bool onlySpacesAndTabs(std::string_view text)
{
    for (const char c : text) {
        if (!isSpaceOrTab(c)) {
            return false;
        }
    }
    return true;
}

// `rest` begins with the opening quote, so reading starts at 1. A missing closing quote, an
// unknown escape or text after the closing quote gives nothing, and with that parse refuses the
// whole block.
std::optional<std::string> doubleQuotedValue(std::string_view rest)
{
    std::string value;
    for (std::size_t i = 1; i < rest.size(); ++i) {
        const char c = rest[i];
        if (c == '"') {
            return onlySpacesAndTabs(rest.substr(i + 1)) ? std::optional(value) : std::nullopt;
        }
        if (c != '\\') {
            value.push_back(c);
            continue;
        }
        // Stepping onto the escaped character here keeps an escaped quote from ending the value. A
        // backslash at the very end has nothing to escape.
        if (++i == rest.size()) {
            return std::nullopt;
        }
        switch (rest[i]) {
        case '\\': value.push_back('\\'); break;
        case '"': value.push_back('"'); break;
        case 'n': value.push_back('\n'); break;
        case 't': value.push_back('\t'); break;
        case '/': value.push_back('/'); break;
        default: return std::nullopt;
        }
    }
    return std::nullopt;
}

// The one escape is a doubled quote: 'it''s' gives it's. Backslashes stay as they are.
std::optional<std::string> singleQuotedValue(std::string_view rest)
{
    std::string value;
    for (std::size_t i = 1; i < rest.size(); ++i) {
        if (rest[i] != '\'') {
            value.push_back(rest[i]);
        } else if (i + 1 < rest.size() && rest[i + 1] == '\'') {
            value.push_back('\'');
            ++i;
        } else {
            return onlySpacesAndTabs(rest.substr(i + 1)) ? std::optional(value) : std::nullopt;
        }
    }
    return std::nullopt;
}

bool isASCIILetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isKeyCharacter(char c)
{
    return isASCIILetter(c) || (c >= '0' && c <= '9') || c == '-' || c == '_';
}

struct KeyLine {
    std::string_view key;
    std::string value;
};

// The key starts with an ASCII letter, and its colon must be followed by a space, a tab or the
// line's end: "a: b" and "a:" are accepted, the latter with an empty value, but "a:b" is not.
std::optional<KeyLine> keyLine(std::string_view content)
{
    if (content.empty() || !isASCIILetter(content.front())) {
        return std::nullopt;
    }
    std::size_t i = 1;
    while (i < content.size() && isKeyCharacter(content[i])) {
        ++i;
    }
    if (i == content.size() || content[i] != ':') {
        return std::nullopt;
    }
    KeyLine line{content.substr(0, i), {}};
    std::string_view rest = content.substr(i + 1);
    if (rest.empty()) {
        return line;
    }
    if (!isSpaceOrTab(rest.front())) {
        return std::nullopt;
    }
    while (!rest.empty() && isSpaceOrTab(rest.front())) {
        rest.remove_prefix(1);
    }
    if (rest.empty()) {
        return line;
    }
    std::optional<std::string> value;
    if (rest.front() == '"') {
        value = doubleQuotedValue(rest);
    } else if (rest.front() == '\'') {
        value = singleQuotedValue(rest);
    } else if (kReservedValueStarts.find(rest.front()) == std::string_view::npos) {
        // An unquoted value runs to the end of the line, trailing blanks included; parse trims the
        // title itself.
        value = std::string(rest);
    }
    if (!value) {
        return std::nullopt;
    }
    line.value = std::move(*value);
    return line;
}

} // namespace

std::optional<Result> parse(std::string_view text)
{
    const std::size_t start = text.starts_with(kByteOrderMark) ? kByteOrderMark.size() : 0;
    const Line opening = scanLine(text, start);
    // An opening fence that ends the text leaves no room for a closing one.
    if (!opening.isFence || !opening.hasBreak) {
        return std::nullopt;
    }
    std::optional<std::string> title;
    bool titleSeen = false;
    std::size_t position = opening.next;
    while (position < text.size()) {
        const Line line = scanLine(text, position);
        if (line.isFence) {
            // A closing fence that ends the text without a break has `next` at text.size(), so the
            // body is then an empty view at the input's end.
            return Result{std::move(title), text.substr(line.next)};
        }
        const std::size_t firstVisible = firstNonWhitespace(line.content);
        const bool blank = firstVisible == line.content.size();
        const bool comment = !blank && line.content[firstVisible] == '#';
        if (!blank && !comment) {
            if (firstVisible > 0) {
                return std::nullopt;  // nested values are not supported
            }
            const auto key = keyLine(line.content);
            if (!key) {
                return std::nullopt;
            }
            if (key->key == "title" && !titleSeen) {
                // The first "title" key decides, even when its value is empty: later ones are
                // still checked for form but change nothing.
                titleSeen = true;
                const std::string_view value = trimmedWhitespace(key->value);
                if (!value.empty()) {
                    title = std::string(value);
                }
            }
        }
        // The text ended on a line that is no fence, so the block was never closed.
        if (!line.hasBreak) {
            return std::nullopt;
        }
        position = line.next;
    }
    return std::nullopt;
}

} // namespace tolm::rendering::FrontMatter
