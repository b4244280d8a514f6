#pragma once

#include "Platform/AvailableUpdate.hpp"

#include <tl/expected.hpp>

#include <cstddef>
#include <string>
#include <string_view>

namespace tolm::platform {

// The signed update feed: a JSON object {"payload": B, "signature": S}, where
// B is the standard Base64 of a UTF-8 JSON object {"build", "version",
// "releasePage"} and S the standard Base64 of the Ed25519 signature of B's
// decoded bytes. Only a payload whose signature checks out with the
// program's public key is read at all.
struct UpdateFeed {
    // A feed larger than this is refused unread.
    static constexpr std::size_t kMaximumBytes = 64 * 1024;

    // `publicKey` is the standard Base64 of a 32-byte Ed25519 public key. The
    // error is a short English description for the log and for a user who
    // asked for the check.
    static tl::expected<AvailableUpdate, std::string> read(std::string_view feed, std::string_view publicKey);

    // Whether `candidate` is a later build than `running`: dot-separated
    // numbers compared piece by piece (a missing piece is 0); builds that are
    // not numbers are later when they differ.
    static bool isNewerBuild(std::string_view candidate, std::string_view running);

};

} // namespace tolm::platform
