/*
 * Compares and converts texts through one reader that gives every line break as LF, so the dirty
 * check and the saved bytes agree on what a break is.
 */
#include "Session/LineEndings.hpp"

#include "Session/TextEquivalence.hpp"

namespace tolm::session {
namespace {

// Reads a text a character at a time with CR LF and lone CR given as LF, so
// two texts are compared without copying them.
class NormalizedReader {
public:
    explicit NormalizedReader(std::string_view text) : text_(text) {}

    bool atEnd() const { return index_ >= text_.size(); }

    // Call only when not at the end. "a\r\nb" reads as a, LF, b, the pair taking one call.
    char next()
    {
        const char c = text_[index_++];
        if (c != '\r') {
            return c;
        }
        if (index_ < text_.size() && text_[index_] == '\n') {
            ++index_;
        }
        return '\n';
    }

private:
    std::string_view text_;
    std::size_t index_ = 0;
};

bool sameAfterNormalizing(std::string_view a, std::string_view b)
{
    NormalizedReader left(a);
    NormalizedReader right(b);
    while (!left.atEnd() && !right.atEnd()) {
        if (left.next() != right.next()) {
            return false;
        }
    }
    // The loop stops at the shorter text, so both must be used up to be equal.
    return left.atEnd() && right.atEnd();
}

} // namespace

std::string normalizedLineEndings(std::string_view text)
{
    std::string result;
    result.reserve(text.size());
    NormalizedReader reader(text);
    while (!reader.atEnd()) {
        result += reader.next();
    }
    return result;
}

// The first comparison copies nothing and settles the common case; only texts that still differ
// are built in normalized form for the Unicode comparison.
bool isDraftDirty(std::string_view draft, std::string_view source)
{
    if (sameAfterNormalizing(draft, source)) {
        return false;
    }
    return !canonicallyEquivalent(normalizedLineEndings(draft), normalizedLineEndings(source));
}

std::string savedForm(std::string_view text, std::string_view source)
{
    // Normalizing first keeps an existing CR LF from becoming CR CR LF below. With a CR LF source,
    // "a\nb\r\n" is saved as "a\r\nb\r\n".
    std::string normalized = normalizedLineEndings(text);
    if (source.find("\r\n") == std::string_view::npos) {
        return normalized;
    }
    std::string crlf;
    crlf.reserve(normalized.size() + normalized.size() / 16);
    for (const char c : normalized) {
        if (c == '\n') {
            crlf += '\r';
        }
        crlf += c;
    }
    return crlf;
}

} // namespace tolm::session
