#pragma once

#include "SourceEditor/SourceStyleRuns.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace tolm::editor {

// The style runs an editor's text shows, in code points, kept in step with
// every edit so that a restyle touches only what changed. The runs stay
// sorted; where an edit leaves two neighbours of one style, they become one.
class StyleRunIndex {
public:
    // The stretch in which newly assigned runs differ from the old ones.
    struct Difference {
        // Where the old styling is to be cleared: the changed stretch of the
        // old runs and of the new ones together.
        std::int64_t clearFrom = 0;
        std::int64_t clearTo = 0;
        // The new runs to be shown there: runs()[first, last).
        std::size_t first = 0;
        std::size_t last = 0;

        bool operator==(const Difference&) const = default;
    };

    const std::vector<StyleRun>& runs() const { return runs_; }

    // A text of `length` code points in the default style (nothing when 0).
    void reset(std::int64_t length);
    // Takes a whole new set of runs; no difference when they are the same.
    std::optional<Difference> assign(std::vector<StyleRun> runs, std::int64_t length);

    // Inserted text carries no style: a default run, the rest moved on.
    void insert(std::int64_t at, std::int64_t length);
    void erase(std::int64_t from, std::int64_t to);
    // The stretch from..to restyled with `runs`, which cover it.
    void replace(std::int64_t from, std::int64_t to, const std::vector<StyleRun>& runs);

private:
    void mergeAround(std::size_t index);
    void mergeBetween(std::size_t first, std::size_t last);

    std::vector<StyleRun> runs_;
};

} // namespace tolm::editor
