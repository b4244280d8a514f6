/*
 * Names the viewer's phases and reads them from the exact, case-sensitive words of a page message;
 * other text gives nothing rather than a default phase.
 */
#pragma once

#include <optional>
#include <string_view>

namespace tolm::reader {

// The state of the page's enlarged diagram viewer.
enum class MermaidViewerPhase { presented, dismissing, closed };

inline std::optional<MermaidViewerPhase> mermaidViewerPhaseFromRawValue(std::string_view raw)
{
    if (raw == "presented") {
        return MermaidViewerPhase::presented;
    }
    if (raw == "dismissing") {
        return MermaidViewerPhase::dismissing;
    }
    if (raw == "closed") {
        return MermaidViewerPhase::closed;
    }
    return std::nullopt;
}

} // namespace tolm::reader
