#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tolm::editor {

// A UTF-8 copy of an editor's text kept in step with its edits, which come
// in code-point offsets. Reading the whole text back from the widget costs
// far more than applying each edit here (25 ms against well under one for
// 2 MB). Offsets are found from the last edited place, so typing in one
// spot stays cheap however long the text.
class TextMirror {
public:
    void assign(std::string text);
    const std::string& text() const { return text_; }

    void insert(std::int64_t offset, std::string_view utf8);
    void erase(std::int64_t from, std::int64_t to);

private:
    std::size_t byteOffset(std::int64_t offset);

    std::string text_;
    std::int64_t anchorOffset_ = 0;
    std::size_t anchorByte_ = 0;
};

} // namespace tolm::editor
