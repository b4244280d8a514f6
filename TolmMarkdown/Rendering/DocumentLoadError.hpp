#pragma once

#include <cstdint>
#include <string>
#include <utility>

namespace tolm::rendering {

// Why a document could not be loaded. Equal when the case and its payload
// are equal; only `tooLarge` uses `bytes` and only `unreadable` uses `message`.
struct DocumentLoadError {
    enum class Case { tooLarge, unreadable, notFound, permissionDenied, unsupportedEncoding, unsupportedType };

    Case kind = Case::unreadable;
    std::int64_t bytes = 0;
    std::string message;

    static DocumentLoadError tooLarge(std::int64_t byteCount) { return {Case::tooLarge, byteCount, {}}; }
    static DocumentLoadError unreadable(std::string description)
    {
        return {Case::unreadable, 0, std::move(description)};
    }
    static DocumentLoadError notFound() { return {Case::notFound, 0, {}}; }
    static DocumentLoadError permissionDenied() { return {Case::permissionDenied, 0, {}}; }
    static DocumentLoadError unsupportedEncoding() { return {Case::unsupportedEncoding, 0, {}}; }
    static DocumentLoadError unsupportedType() { return {Case::unsupportedType, 0, {}}; }

    bool operator==(const DocumentLoadError&) const = default;
};

} // namespace tolm::rendering
