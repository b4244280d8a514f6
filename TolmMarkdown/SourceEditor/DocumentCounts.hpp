#pragma once

#include "Platform/MainContext.hpp"

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace tolm::editor {

// The count line under a document, kept for its newest text. A large text is
// counted on a worker, so the main loop never waits for it; a text equal to
// the last one given is not counted again, and only the newest text's count
// is ever shown.
class DocumentCounts {
public:
    // Counting costs about 55 ns a byte on mixed scripts (110 ms at 2 MB);
    // up to this size (under 4 ms) the count is shown at once.
    static constexpr std::size_t kMainThreadBytes = 64 * 1024;

    // "12 words · 73 characters": words are the pieces between runs of
    // Unicode white space (line breaks included), characters the
    // user-perceived ones.
    static std::string text(std::string_view source);

    DocumentCounts(platform::Scheduler& scheduler, std::function<void(const std::string&)> counted);

    // `counted` runs before this returns for a small text, later for a large one.
    void count(const std::string& source);
    // The newest text's count line, once known.
    const std::optional<std::string>& line() const { return line_; }

private:
    platform::Scheduler& scheduler_;
    std::function<void(const std::string&)> counted_;
    std::shared_ptr<const std::string> source_;
    std::optional<std::string> line_;
    platform::ScheduledTask counting_;
};

} // namespace tolm::editor
