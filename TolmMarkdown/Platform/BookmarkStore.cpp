/*
 * Turns a file's identity into a byte record and back into a path. make() looks at the item and
 * writes its kind, device, inode and path; resolve() checks such a record field by field, then
 * looks at the saved path. Only when nothing is there does it search the old folder for an entry
 * with the same identity.
 */
#include "Platform/BookmarkStore.hpp"

#include "Platform/SecurityScope.hpp"
#include "Platform/SystemError.hpp"

#include <dirent.h>
#include <sys/stat.h>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace tolm::platform::BookmarkStore {

namespace {

// "TLMB", then the version, the kind, the device and inode (8 bytes each,
// little-endian), the path's length (4 bytes) and the path's bytes.
constexpr std::array<std::uint8_t, 4> kMagic = {'T', 'L', 'M', 'B'};
constexpr std::uint8_t kVersion = 1;
// 4 + 2 + 8 + 8 + 4 = 26 bytes, which is also the offset where the path starts.
constexpr std::size_t kHeaderBytes = kMagic.size() + 2 + 8 + 8 + 4;
// Longer than any path the kernel accepts; bounds what corrupt data can ask for.
constexpr std::uint32_t kLongestPath = 1 << 16;
// A move is looked for among this many entries of the old folder at most, so
// a huge folder cannot stall a resolve.
constexpr int kMostEntriesSearched = 100000;

// These numbers are stored in bookmarks, so changing one would make existing records name the
// wrong kind.
enum class Kind : std::uint8_t { file = 1, folder = 2, other = 3 };

struct Record {
    Kind kind = Kind::other;
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::string path;
};

std::error_code invalid() { return std::make_error_code(std::errc::invalid_argument); }

void putNumber(DefaultsData& out, std::uint64_t value, int bytes)
{
    // Lowest byte first: the value 0x0102 in 4 bytes is appended as 02 01 00 00.
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// Does no range check of its own: parse() compares the data's size with kHeaderBytes before the
// first call.
std::uint64_t takeNumber(const DefaultsData& data, std::size_t at, int bytes)
{
    std::uint64_t value = 0;
    for (int i = 0; i < bytes; ++i) value |= std::uint64_t{data[at + static_cast<std::size_t>(i)]} << (8 * i);
    return value;
}

Kind kindOf(const struct stat& status)
{
    if (S_ISREG(status.st_mode)) return Kind::file;
    if (S_ISDIR(status.st_mode)) return Kind::folder;
    return Kind::other;
}

bool sameItem(const Record& record, const struct stat& status)
{
    // An inode number is unique only within its device and may be used again after a deletion;
    // comparing the kind as well tells a file from a folder that got its number.
    return record.device == static_cast<std::uint64_t>(status.st_dev) &&
           record.inode == static_cast<std::uint64_t>(status.st_ino) && record.kind == kindOf(status);
}

std::optional<Record> parse(const DefaultsData& data)
{
    if (data.size() < kHeaderBytes || !std::equal(kMagic.begin(), kMagic.end(), data.begin()) ||
        data[kMagic.size()] != kVersion) {
        return std::nullopt;
    }
    Record record;
    const std::uint8_t kind = data[kMagic.size() + 1];
    if (kind < 1 || kind > 3) return std::nullopt;
    record.kind = static_cast<Kind>(kind);
    record.device = takeNumber(data, kMagic.size() + 2, 8);
    record.inode = takeNumber(data, kMagic.size() + 10, 8);
    const std::uint64_t length = takeNumber(data, kMagic.size() + 18, 4);
    // The size must match exactly, so both cut-off data and trailing bytes are refused. With a
    // 5-byte path the record has to be 31 bytes long.
    if (length == 0 || length > kLongestPath || data.size() != kHeaderBytes + length) return std::nullopt;
    record.path.assign(data.begin() + static_cast<std::ptrdiff_t>(kHeaderBytes), data.end());
    // make() writes absolute paths without NUL only. A NUL would also cut the path short in the
    // system calls that take c_str().
    if (record.path.front() != '/' || record.path.find('\0') != std::string::npos) return std::nullopt;
    return record;
}

// The entry of `folder` that is the recorded item under another name.
std::optional<std::filesystem::path> findMoved(const Record& record, const std::filesystem::path& folder)
{
    const std::unique_ptr<DIR, int (*)(DIR*)> directory(::opendir(folder.c_str()), &::closedir);
    if (!directory) return std::nullopt;
    int searched = 0;
    while (const dirent* entry = ::readdir(directory.get())) {
        if (++searched > kMostEntriesSearched) break;
        const std::string_view name = entry->d_name;
        // The inode in the listing is a cheap filter, so stat() runs only for likely entries;
        // sameItem() then confirms device and kind.
        if (name == "." || name == ".." || entry->d_ino != record.inode) continue;
        const std::filesystem::path candidate = folder / std::string(name);
        struct stat status {};
        if (::stat(candidate.c_str(), &status) == 0 && sameItem(record, status)) return candidate;
    }
    return std::nullopt;
}

tl::expected<Resolved, std::error_code> readable(Resolved resolved)
{
    if (!canReadItem(resolved.url)) return tl::unexpected(std::make_error_code(std::errc::permission_denied));
    return resolved;
}

} // namespace

tl::expected<DefaultsData, std::error_code> make(const std::filesystem::path& url, Options options)
{
    const std::string path = url.lexically_normal().string();
    if (!url.is_absolute() || path.find('\0') != std::string::npos || path.size() > kLongestPath) {
        return tl::unexpected(invalid());
    }
    struct stat status {};
    // stat() follows a symbolic link, so inode and kind are those of the item it names, while the
    // recorded path stays the link's.
    if (::stat(path.c_str(), &status) != 0) return tl::unexpected(systemError());
    if (options == Options::securityScope && !canReadItem(path)) {
        return tl::unexpected(std::make_error_code(std::errc::permission_denied));
    }
    DefaultsData data(kMagic.begin(), kMagic.end());
    data.push_back(kVersion);
    data.push_back(static_cast<std::uint8_t>(kindOf(status)));
    putNumber(data, static_cast<std::uint64_t>(status.st_dev), 8);
    putNumber(data, static_cast<std::uint64_t>(status.st_ino), 8);
    putNumber(data, path.size(), 4);
    data.insert(data.end(), path.begin(), path.end());
    return data;
}

tl::expected<Resolved, std::error_code> resolve(const DefaultsData& data)
{
    const std::optional<Record> record = parse(data);
    if (!record) return tl::unexpected(invalid());
    const std::filesystem::path saved(record->path);
    struct stat status {};
    // Whatever is at the saved path now wins over a search for the old item; if the identity
    // differs, the result is marked stale.
    if (::stat(saved.c_str(), &status) == 0) return readable({saved, !sameItem(*record, status)});
    // Only a missing path leads to the search. Other errors, such as a folder that may not be
    // entered, say nothing about a move.
    if (errno != ENOENT && errno != ENOTDIR) return tl::unexpected(systemError());
    const std::filesystem::path folder = saved.parent_path();
    if (const auto moved = findMoved(*record, folder)) return readable({*moved, true});
    // Nothing there any more; the caller tells a deletion from a lost folder
    // by whether it may look where the item was.
    if (::stat(folder.c_str(), &status) != 0) return tl::unexpected(systemError());
    if (!S_ISDIR(status.st_mode)) return tl::unexpected(std::make_error_code(std::errc::not_a_directory));
    return Resolved{saved, false};
}

} // namespace tolm::platform::BookmarkStore
