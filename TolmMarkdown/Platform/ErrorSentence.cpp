/*
 * Trims trailing spaces and newlines before judging the last character, so "Failed.\n" gains no
 * second stop.
 */
#include "Platform/ErrorSentence.hpp"

namespace tolm::platform {

std::string errorSentence(std::string_view description)
{
    std::string sentence(description);
    while (!sentence.empty() && (sentence.back() == ' ' || sentence.back() == '\n')) {
        sentence.pop_back();
    }
    // Input of only spaces and newlines also returns empty here; back() below needs a character.
    if (sentence.empty()) {
        return sentence;
    }
    const char last = sentence.back();
    if (last != '.' && last != '!' && last != '?') {
        sentence += '.';
    }
    return sentence;
}

} // namespace tolm::platform
