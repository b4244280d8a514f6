#pragma once

#include <string>
#include <string_view>

// How a draft is compared with the text it was loaded from, and how it goes
// back to disk. CR LF counts as one break and a lone CR as a break of its own,
// wherever lines are compared or counted.
namespace tolm::session {

// `text` with every CR LF, then every lone CR, turned into LF.
std::string normalizedLineEndings(std::string_view text);

// Whether the draft holds unsaved changes: it differs from `source` once both
// have their line endings normalized. Canonically equivalent texts are equal,
// so a draft that only differs in line endings or Unicode composition is clean.
bool isDraftDirty(std::string_view draft, std::string_view source);

// The bytes a save writes for `text`: line endings normalized, then CR LF
// throughout when `source` (the file as last read or written) holds at least
// one CR LF, so a Windows file stays a Windows file.
std::string savedForm(std::string_view text, std::string_view source);

} // namespace tolm::session
