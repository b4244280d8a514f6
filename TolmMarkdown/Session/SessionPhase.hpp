/*
 * Describes the state of a window's document as a kind plus an optional error, built through one
 * factory per state so that the two match.
 */
#pragma once

#include "Session/UserFacingError.hpp"

#include <optional>
#include <utility>

namespace tolm::session {

// How far the window's document has got. Only `failed` carries an error.
struct SessionPhase {
    enum class Case { failed, empty, loading, ready };

    Case kind = Case::empty;
    std::optional<UserFacingError> error;

    static SessionPhase failed(UserFacingError error) { return {Case::failed, std::move(error)}; }
    static SessionPhase empty() { return {Case::empty, std::nullopt}; }
    static SessionPhase loading() { return {Case::loading, std::nullopt}; }
    static SessionPhase ready() { return {Case::ready, std::nullopt}; }

    bool isFailed() const { return kind == Case::failed; }
    // Compares the error as well, so two failures with different errors count as different phases.
    bool operator==(const SessionPhase&) const = default;
};

} // namespace tolm::session
