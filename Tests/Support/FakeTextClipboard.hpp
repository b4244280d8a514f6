/*
 * Keeps only the last text set; `text` has no value until the first `setText`.
 */
#pragma once

#include "Session/TextClipboard.hpp"

#include <optional>
#include <string>

namespace tolm::test {

class FakeTextClipboard final : public session::TextClipboard {
public:
    std::optional<std::string> text;
    void setText(std::string_view value) override { text = std::string(value); }
};

} // namespace tolm::test
