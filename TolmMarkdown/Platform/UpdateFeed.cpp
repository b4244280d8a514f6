/*
 * Reads a signed update feed and orders build numbers. The feed passes through size, key, envelope
 * and signature checks in turn, and the payload is parsed as JSON only after its signature has
 * matched. Each failure returns at once with its message, so an AvailableUpdate comes only from a
 * payload that met every check.
 */
#include "Platform/UpdateFeed.hpp"

#include "Platform/Base64.hpp"
#include "Platform/BoundedJSON.hpp"

#include <nettle/eddsa.h>

#include <charconv>
#include <cstdint>
#include <optional>
#include <vector>

namespace tolm::platform {
namespace {

constexpr int kMaxDepth = 4;

std::optional<std::string> textMember(const nlohmann::json& object, const char* name)
{
    // A missing member and one of another type both give nothing; testing the type first keeps
    // get() from throwing.
    const auto found = object.find(name);
    if (found == object.end() || !found->is_string()) {
        return std::nullopt;
    }
    return found->get<std::string>();
}

// Splits at the dots and needs a whole unsigned number in each piece: "1.20.3" gives 1, 20, 3,
// while "", "1..2", "1." and "12b" give nothing, as does a piece too large for 64 bits.
std::optional<std::vector<std::uint64_t>> buildNumbers(std::string_view build)
{
    std::vector<std::uint64_t> numbers;
    std::size_t start = 0;
    while (true) {
        // The last piece has no dot after it: find() returns npos, which min() brings down to the
        // end of the text.
        const std::size_t end = std::min(build.find('.', start), build.size());
        const std::string_view piece = build.substr(start, end - start);
        std::uint64_t number = 0;
        const auto [rest, error] = std::from_chars(piece.data(), piece.data() + piece.size(), number);
        // from_chars stops at the first character that is no digit, so `rest` must have reached
        // the end of the piece.
        if (piece.empty() || error != std::errc() || rest != piece.data() + piece.size()) {
            return std::nullopt;
        }
        numbers.push_back(number);
        if (end == build.size()) {
            return numbers;
        }
        start = end + 1;
    }
}

} // namespace

tl::expected<AvailableUpdate, std::string> UpdateFeed::read(std::string_view feed, std::string_view publicKey)
{
    if (feed.size() > kMaximumBytes) {
        return tl::unexpected(std::string("The update feed is too large."));
    }
    const auto key = decodeBase64(publicKey);
    // The verification reads a fixed number of bytes from the key and the signature, so both
    // lengths are checked before it.
    if (!key || key->size() != ED25519_KEY_SIZE) {
        return tl::unexpected(std::string("The update key of this build is not an Ed25519 public key."));
    }
    const auto envelope = parseBoundedJSON(feed, kMaxDepth);
    if (!envelope || !envelope->is_object()) {
        return tl::unexpected(std::string("The update feed could not be read."));
    }
    const auto payloadText = textMember(*envelope, "payload");
    const auto signatureText = textMember(*envelope, "signature");
    const auto payload = payloadText ? decodeBase64(*payloadText) : std::nullopt;
    const auto signature = signatureText ? decodeBase64(*signatureText) : std::nullopt;
    if (!payload || !signature || signature->size() != ED25519_SIGNATURE_SIZE) {
        return tl::unexpected(std::string("The update feed could not be read."));
    }
    if (ed25519_sha512_verify(key->data(), payload->size(), payload->data(), signature->data()) != 1) {
        return tl::unexpected(std::string("The update feed is not signed with this build's key."));
    }

    // Views the very bytes that were verified, so what is parsed is what was signed.
    const std::string_view payloadView(reinterpret_cast<const char*>(payload->data()), payload->size());
    const auto item = parseBoundedJSON(payloadView, kMaxDepth);
    if (!item || !item->is_object()) {
        return tl::unexpected(std::string("The update feed could not be read."));
    }
    auto build = textMember(*item, "build");
    auto version = textMember(*item, "version");
    auto page = textMember(*item, "releasePage");
    // The release page is opened in the user's browser: only a web address.
    if (!build || build->empty() || !version || version->empty() || !page || page->rfind("https://", 0) != 0) {
        return tl::unexpected(std::string("The update feed could not be read."));
    }
    return AvailableUpdate{std::move(*build), std::move(*version), std::move(*page)};
}

bool UpdateFeed::isNewerBuild(std::string_view candidate, std::string_view running)
{
    const auto candidateNumbers = buildNumbers(candidate);
    const auto runningNumbers = buildNumbers(running);
    // One build that is not numeric is enough to fall back to plain inequality.
    if (!candidateNumbers || !runningNumbers) {
        return candidate != running;
    }
    const std::size_t count = std::max(candidateNumbers->size(), runningNumbers->size());
    for (std::size_t index = 0; index < count; ++index) {
        const std::uint64_t a = index < candidateNumbers->size() ? (*candidateNumbers)[index] : 0;
        const std::uint64_t b = index < runningNumbers->size() ? (*runningNumbers)[index] : 0;
        // The first differing piece decides: 1.10 is newer than 1.9 since 10 > 9, and 1.2 against
        // 1.2.0 finds no difference, so neither is newer.
        if (a != b) {
            return a > b;
        }
    }
    return false;
}

} // namespace tolm::platform
