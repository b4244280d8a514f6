#pragma once

#include <tl/expected.hpp>

#include <filesystem>
#include <string_view>
#include <system_error>

namespace tolm::platform {

// Replaces a file's contents so that a reader or a crash sees the old bytes or
// the new ones, never a mix: the bytes go to a temporary file beside the
// target (made exclusively, mode 0600), which takes the target's mode and
// owner, reaches the disk, and is renamed over the target.
//
// - A symbolic link stays a link: the file it names is replaced (and made,
//   when the link dangles).
// - Only a regular file is ever replaced. A character device or a FIFO with a
//   reader is written in place (so "/dev/null" or "/dev/stdout" work and stay
//   what they are); a FIFO without a reader, a block device, a socket or a
//   folder is refused.
// - A new file gets `newFileMode` less the process's umask.
// - On failure the target is untouched and no temporary file remains.
tl::expected<void, std::error_code> writeFileAtomically(
    const std::filesystem::path& target, std::string_view bytes,
    std::filesystem::perms newFileMode = std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);

// Overwrites an existing regular file through its own inode, for a file the
// user may write in a folder that refuses a temporary file beside it. The
// file keeps its inode, so its mode, owner and every link to it stay.
//
// - Room for a longer text is reserved first, so a full disk fails before
//   any byte changes.
// - On success the whole text has reached the disk.
// - When a write fails part-way the old bytes are written back (when the file
//   could be read) before the error is returned.
// - It is not atomic: a crash of the machine while the bytes go out can
//   leave the new text's beginning over the old text's rest.
tl::expected<void, std::error_code> writeFileInPlace(const std::filesystem::path& target, std::string_view bytes);

} // namespace tolm::platform
