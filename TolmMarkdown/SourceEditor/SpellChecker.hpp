#pragma once

#include "SourceEditor/SpellingFilter.hpp"
#include "SourceEditor/UTF16Range.hpp"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct str_enchant_broker;
struct str_enchant_dict;

namespace tolm::editor {

// Spelling through enchant, with words found by ICU's word boundaries.
class SpellChecker {
public:
    // Nothing when enchant has no dictionary for the language ("en_US").
    static std::unique_ptr<SpellChecker> forLanguage(const std::string& language);
    // The user's language from the environment, else English.
    static std::unique_ptr<SpellChecker> forUserLanguage();

    ~SpellChecker();
    SpellChecker(const SpellChecker&) = delete;
    SpellChecker& operator=(const SpellChecker&) = delete;

    // Spelling results for the words that lie wholly inside `within`.
    std::vector<TextCheckingResult> check(std::u16string_view text, UTF16Range within) const;

private:
    SpellChecker(str_enchant_broker* broker, str_enchant_dict* dictionary);

    str_enchant_broker* broker_;
    str_enchant_dict* dictionary_;
};

} // namespace tolm::editor
