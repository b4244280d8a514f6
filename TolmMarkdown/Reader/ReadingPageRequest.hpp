#pragma once

#include "Reader/MermaidViewerPhase.hpp"
#include "Reader/WebSnapshot.hpp"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace tolm::reader {

// Everything the reading view is asked to show and whom it tells: the newest
// value replaces the last at every update, so an answer always reaches the
// latest handlers.
struct ReadingPageRequest {
    // The rendered article; the view puts its page around it.
    std::string bodyHTML;
    WebSnapshot snapshot;
    std::optional<std::string> pendingHeading;
    std::optional<double> pendingFraction;
    std::int64_t scrollToken = 0;
    std::string findQuery;
    std::int64_t findIndex = 0;
    std::int64_t findToken = 0;
    std::int64_t copyPageToken = 0;

    std::function<void(const std::string& uri)> onNavigate;
    std::function<void(double fraction)> onScroll;
    std::function<void(const std::string& headingID)> onHeading;
    std::function<void()> onMermaidError;
    std::function<void(MermaidViewerPhase)> onMermaidViewerPhase;
    std::function<void(std::int64_t count, std::int64_t findToken, const std::string& query)> onFindCount;
};

} // namespace tolm::reader
