#pragma once

#include <tl/expected.hpp>

#include <string>

namespace tolm::session {

// Why a save wrote nothing, or not all of it.
struct SaveFailure {
    enum class Kind {
        noDocument,  // no document is open
        readOnly,    // the file's mode or the user's rights refuse writing
        writeFailed, // the file system refused the write; the old file stays
    };
    Kind kind = Kind::writeFailed;
    std::string message;  // the sentence the "Couldn't save" alert shows

    bool operator==(const SaveFailure&) const = default;
};

using SaveResult = tl::expected<void, SaveFailure>;

} // namespace tolm::session
