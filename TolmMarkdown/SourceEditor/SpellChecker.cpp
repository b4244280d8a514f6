/*
 * Finds words with ICU and looks each one up in an enchant dictionary. The factory functions
 * return a checker only once both the broker and the dictionary exist, so a check can rely on
 * them. The checker owns both handles until it is destroyed.
 */
#include "SourceEditor/SpellChecker.hpp"

#include "SourceEditor/UTF16Text.hpp"

#include <enchant.h>
#include <unicode/brkiter.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <cstdlib>

namespace tolm::editor {

std::unique_ptr<SpellChecker> SpellChecker::forLanguage(const std::string& language)
{
    EnchantBroker* broker = enchant_broker_init();
    if (broker == nullptr) {
        return nullptr;
    }
    EnchantDict* dictionary = enchant_broker_request_dict(broker, language.c_str());
    if (dictionary == nullptr) {
        // No checker exists yet to free the broker, so this path has to do it.
        enchant_broker_free(broker);
        return nullptr;
    }
    return std::unique_ptr<SpellChecker>(new SpellChecker(broker, dictionary));
}

std::unique_ptr<SpellChecker> SpellChecker::forUserLanguage()
{
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value == nullptr || *value == '\0') {
            continue;
        }
        // "de_DE.UTF-8" → "de_DE"; "C" and "POSIX" name no language.
        std::string language(value);
        language = language.substr(0, language.find_first_of(".@"));
        if (language != "C" && language != "POSIX") {
            if (auto checker = forLanguage(language)) {
                return checker;
            }
        }
        // Only the first variable with a value counts. With LC_ALL set to "C" and LANG to "de_DE",
        // the result is English, as it is when the chosen language has no dictionary.
        break;
    }
    // This can be null too, so callers must cope with having no checker.
    return forLanguage("en_US");
}

SpellChecker::SpellChecker(EnchantBroker* broker, EnchantDict* dictionary) : broker_(broker), dictionary_(dictionary) {}

SpellChecker::~SpellChecker()
{
    // The dictionary belongs to the broker and must be released before it.
    enchant_broker_free_dict(broker_, dictionary_);
    enchant_broker_free(broker_);
}

std::vector<TextCheckingResult> SpellChecker::check(std::u16string_view text, UTF16Range within) const
{
    std::vector<TextCheckingResult> results;
    const auto length = static_cast<std::int64_t>(text.size());
    const std::int64_t from = std::clamp<std::int64_t>(within.location, 0, length);
    const std::int64_t to = std::clamp<std::int64_t>(within.end(), from, length);
    // A read-only alias of the caller's text, not a copy, so `text` must stay alive while the
    // iterator runs. The false says that the slice has no terminating null.
    const icu::UnicodeString slice(false, text.data() + from, static_cast<int32_t>(to - from));
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> words(icu::BreakIterator::createWordInstance(icu::Locale::getRoot(), status));
    if (U_FAILURE(status)) {
        return results;
    }
    words->setText(slice);
    for (int32_t start = words->first(), end = words->next(); end != icu::BreakIterator::DONE;
         start = end, end = words->next()) {
        // Only words of letters: numbers, spaces and punctuation are not spelt.
        const int32_t ruleStatus = words->getRuleStatus();
        // The accepted range of ICU statuses takes in letters, kana and ideographs.
        if (ruleStatus < UBRK_WORD_LETTER || ruleStatus >= UBRK_WORD_IDEO_LIMIT) {
            continue;
        }
        const std::string word = toUTF8(text.substr(static_cast<std::size_t>(from + start), static_cast<std::size_t>(end - start)));
        // Enchant returns 0 for a known word and a negative value on an error, so only a positive
        // result is a misspelling.
        if (enchant_dict_check(dictionary_, word.data(), static_cast<ssize_t>(word.size())) > 0) {
            // ICU's positions count from the slice. With `from` at 10, a word at 3 to 8 is
            // reported at location 13 with length 5.
            results.push_back({TextCheckingResult::Type::spelling, {from + start, end - start}});
        }
    }
    return results;
}

} // namespace tolm::editor
