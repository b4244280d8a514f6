#pragma once

#include "Session/TextClipboard.hpp"

namespace tolm::app {

// The default display's clipboard, for the sessions' plain text.
class DesktopClipboard final : public session::TextClipboard {
public:
    void setText(std::string_view text) override;
};

} // namespace tolm::app
