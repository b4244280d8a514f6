/*
 * Applies edits given in code points to a UTF-8 string by walking from a remembered pair of
 * code-point and byte offsets to the place asked for. Each lookup moves the pair there, stopping
 * at the text's ends.
 */
#include "SourceEditor/TextMirror.hpp"

namespace tolm::editor {
namespace {

bool isContinuation(char byte)
{
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

} // namespace

void TextMirror::assign(std::string text)
{
    text_ = std::move(text);
    anchorOffset_ = 0;
    anchorByte_ = 0;
}

std::size_t TextMirror::byteOffset(std::int64_t offset)
{
    std::int64_t at = anchorOffset_;
    std::size_t byte = anchorByte_;
    while (at < offset && byte < text_.size()) {
        ++byte;
        while (byte < text_.size() && isContinuation(text_[byte])) {
            ++byte;
        }
        ++at;
    }
    while (at > offset && byte > 0) {
        --byte;
        while (byte > 0 && isContinuation(text_[byte])) {
            --byte;
        }
        --at;
    }
    anchorOffset_ = at;
    anchorByte_ = byte;
    return byte;
}

void TextMirror::insert(std::int64_t offset, std::string_view utf8)
{
    text_.insert(byteOffset(offset), utf8);
}

void TextMirror::erase(std::int64_t from, std::int64_t to)
{
    // The end is looked up first so that the anchor finishes at the start, whose byte offset stays
    // valid after the removal.
    const std::size_t end = byteOffset(to);
    const std::size_t start = byteOffset(from);
    text_.erase(start, end - start);
}

} // namespace tolm::editor
