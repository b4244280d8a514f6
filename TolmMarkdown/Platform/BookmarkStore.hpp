#pragma once

#include "Platform/DefaultsValue.hpp"

#include <tl/expected.hpp>

#include <filesystem>
#include <system_error>

// Bookmarks: opaque bytes that find a file or folder again after it was
// renamed or moved within its folder. Linux has no sandbox, so a bookmark is
// our own versioned record of the path, the device and inode and the kind.
namespace tolm::platform::BookmarkStore {

enum class Options {
    none,
    // Also needs read access now (and search access for a folder), as a
    // bookmark that grants access would.
    securityScope,
};

struct Resolved {
    std::filesystem::path url;
    // The data should be made again: the item was replaced or moved.
    bool isStale = false;

    bool operator==(const Resolved&) const = default;
};

// Fails with the system's error when the item cannot be looked at (or, for
// the scoped form, read), and with `invalid_argument` for a relative path or
// one holding NUL.
tl::expected<DefaultsData, std::error_code> make(const std::filesystem::path& url, Options options);

// Where the item is now. The same path holding another item is stale; a gone
// path whose old folder holds the same item under another name is a move
// (stale, the new path); a gone item whose folder can still be searched
// resolves to its old path, where nothing is. Fails with `invalid_argument`
// for data that is not a bookmark, with `permission_denied` for an item this
// process may not read, and with the system's error otherwise.
tl::expected<Resolved, std::error_code> resolve(const DefaultsData& data);

} // namespace tolm::platform::BookmarkStore
