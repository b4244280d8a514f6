#pragma once

#include <tl/expected.hpp>

#include <filesystem>
#include <string_view>
#include <system_error>

namespace tolm::session {

// Saves a document's text as UTF-8 (no byte-order mark).
//
// - A file whose mode gives no one write permission, or that the user may not
//   write, is refused as read-only (`textWriteReadOnly`): nothing is written.
// - Otherwise the file is replaced whole: a reader or a crash sees the old
//   text or the new one, the file keeps its mode and owner, a symbolic link
//   stays a link to the replaced file, and a failure leaves the old file and
//   no temporary file behind.
// - A file with other hard links, and a file whose folder refuses the
//   replacement but that may itself be written, is written in place instead
//   (see `platform::writeFileInPlace`), so every name keeps showing it.
tl::expected<void, std::error_code> writeTextAtomically(std::string_view text, const std::filesystem::path& target);

// The refusal of a read-only file, described for the "Couldn't save" alert.
std::error_code textWriteReadOnly();

} // namespace tolm::session
