#pragma once

#include <tl/expected.hpp>

#include <filesystem>
#include <string_view>
#include <system_error>

namespace tolm::session {

// Saves a document's text as UTF-8 (no byte-order mark), replacing the file
// whole: a reader or a crash sees the old text or the new one, the file keeps
// its mode and owner, a symbolic link stays a link to the replaced file, and
// a failure leaves the old file and no temporary file behind.
tl::expected<void, std::error_code> writeTextAtomically(std::string_view text, const std::filesystem::path& target);

} // namespace tolm::session
