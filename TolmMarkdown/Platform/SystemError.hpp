#pragma once

#include <cerrno>
#include <system_error>

// How the program reports failure, in every layer.
//
// An operation that can fail returns tl::expected<T, E> (tl::expected<void, E>
// when there is nothing else to return), never a bool or a sentinel value: the
// reason travels with the failure, and a caller cannot use a result without
// looking. Cancellation is one of E's cases, never an exception. E by layer:
//
//  - Platform: std::error_code. A refusal of the system is systemError() of
//    its errno; a refusal of our own uses the std::errc that names it, or,
//    where the words a user may be shown matter, an enumeration of its own
//    made an error code (ReadRefusal in FileReading.hpp).
//  - Rendering: rendering::DocumentLoadError, the one answer to "why is there
//    no document"; Services answer it too where they hand out documents.
//  - Workspace: the scan's own FileTreeBuilder::Failure.
//  - Session: the errors of the layers below pass through until the session
//    turns them into what the window shows: a UserFacingError in place of the
//    document or a SessionAlert. A part that answers a caller later has one
//    failure value, a kind to branch on and words: SaveFailure (the words
//    are the alert's) and PageExportFailure, the error side of the reading
//    page's export seam (the words are for the log only).
//  - Outside data refused with a reason in words that nothing branches on,
//    only shown or logged: a std::string. That is the update feed (the
//    reason joins the network library's own words in the "Update check
//    failed" notice) and the preview host, a command whose errors are lines
//    on its standard error.
//
// Exceptions are for broken preconditions only: a programmer error that a
// test should meet (std::invalid_argument, std::logic_error), never a file, a
// link or a setting a user can supply. An exception that a library throws on
// bad input (nlohmann::json, qpdf) is caught where the library is called and
// becomes the caller's E; none crosses a thread or a C boundary.

namespace tolm::platform {

// The system's error number as an error code, errno by default.
inline std::error_code systemError(int number = errno) { return {number, std::generic_category()}; }

} // namespace tolm::platform
