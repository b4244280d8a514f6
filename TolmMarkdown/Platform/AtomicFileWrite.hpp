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

} // namespace tolm::platform
