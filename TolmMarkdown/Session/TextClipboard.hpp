#pragma once

#include <string_view>

namespace tolm::session {

// The desktop's clipboard, for plain text.
class TextClipboard {
public:
    virtual ~TextClipboard() = default;
    // Replaces whatever the clipboard held.
    virtual void setText(std::string_view text) = 0;
};

} // namespace tolm::session
