/*
 * Keeps the style runs of a text in step with its edits and reports what a restyling changes.
 * Insertions and erasures shift the stored runs at once, so a later assign compares runs in the
 * same coordinates and can narrow the difference to the middle. A replace restyles one stretch
 * without touching the lengths. The lookups are binary searches, so the runs must stay sorted and
 * free of overlaps; the editing methods then merge equal neighbours around the place they changed.
 */
#include "SourceEditor/StyleRunIndex.hpp"

#include <algorithm>

namespace tolm::editor {
namespace {

// The first run that ends after `offset`.
std::size_t runAfter(const std::vector<StyleRun>& runs, std::int64_t offset)
{
    // A run that ends exactly at the offset is passed over: with runs 0 to 5 and 5 to 9, offset 5
    // gives index 1.
    return static_cast<std::size_t>(
        std::upper_bound(runs.begin(), runs.end(), offset,
                         [](std::int64_t at, const StyleRun& run) { return at < run.end; }) -
        runs.begin());
}

// The first run that starts at or after `offset`.
std::size_t runFrom(const std::vector<StyleRun>& runs, std::int64_t offset)
{
    return static_cast<std::size_t>(
        std::lower_bound(runs.begin(), runs.end(), offset,
                         [](const StyleRun& run, std::int64_t at) { return run.start < at; }) -
        runs.begin());
}

} // namespace

void StyleRunIndex::reset(std::int64_t length)
{
    runs_.clear();
    // An empty text has no runs at all, not one run of length 0.
    if (length > 0) {
        runs_.push_back({0, length, SourceStyle{}});
    }
}

std::optional<StyleRunIndex::Difference> StyleRunIndex::assign(std::vector<StyleRun> runs, std::int64_t length)
{
    // Only the stretch between the runs that stayed the same at either end
    // differs.
    const std::size_t shorter = std::min(runs.size(), runs_.size());
    std::size_t prefix = 0;
    while (prefix < shorter && runs[prefix] == runs_[prefix]) {
        ++prefix;
    }
    std::size_t suffix = 0;
    // The bound keeps the two ends from claiming the same run twice. Runs compare by offsets as
    // well as style, so an unshifted tail would count as changed.
    while (suffix < shorter - prefix && runs[runs.size() - 1 - suffix] == runs_[runs_.size() - 1 - suffix]) {
        ++suffix;
    }
    if (prefix == runs.size() && prefix == runs_.size()) {
        return std::nullopt;
    }
    // If only the middle one of three runs changes style, over 5 to 8, then prefix and suffix are
    // both 1 and the difference covers 5 to 8 and the new runs from index 1 up to, but not
    // including, 2.
    const std::int64_t from = prefix < runs.size() ? runs[prefix].start : length;
    const std::int64_t to = runs.size() - suffix > prefix ? runs[runs.size() - 1 - suffix].end : from;
    const std::int64_t oldTo = runs_.size() - suffix > prefix ? runs_[runs_.size() - 1 - suffix].end : from;
    // Takes the further of the old and new ends, so that text which only the old runs styled is
    // covered too. The two indices refer to the new list.
    const Difference difference{from, std::max(to, oldTo), prefix, runs.size() - suffix};
    runs_ = std::move(runs);
    return difference;
}

// Gives the inserted text the base style, whatever surrounds it, and moves the runs after it.
void StyleRunIndex::insert(std::int64_t at, std::int64_t length)
{
    const std::size_t index = runAfter(runs_, at);
    std::size_t next = index;
    if (index == runs_.size()) {
        runs_.push_back({at, at + length, SourceStyle{}});
        next = runs_.size();
    } else if (runs_[index].start < at) {
        // A copy, because the original's end is cut next and the insert may move the vector's
        // storage.
        const StyleRun split = runs_[index];
        runs_[index].end = at;
        runs_.insert(runs_.begin() + static_cast<std::ptrdiff_t>(index) + 1,
                     {{at, at + length, SourceStyle{}}, {at, split.end, split.style}});
        // The second half of the split still has its old offsets, so the shift starts with it.
        // Inserting 2 at 4 into a run 0 to 10 gives 0 to 4, 4 to 6 and 6 to 12.
        next = index + 2;
    } else {
        runs_.insert(runs_.begin() + static_cast<std::ptrdiff_t>(index), {at, at + length, SourceStyle{}});
        next = index + 1;
    }
    for (std::size_t i = next; i < runs_.size(); ++i) {
        runs_[i].start += length;
        runs_[i].end += length;
    }
    mergeAround(index);
}

void StyleRunIndex::erase(std::int64_t from, std::int64_t to)
{
    // Offsets inside the erased stretch collapse to its start. Erasing 3 to 6 turns a run 4 to 9
    // into 3 to 6.
    const auto moved = [&](std::int64_t x) { return x < from ? x : (x < to ? from : x - (to - from)); };
    const std::size_t first = runAfter(runs_, from);
    std::size_t kept = first;
    for (std::size_t i = first; i < runs_.size(); ++i) {
        const StyleRun run{moved(runs_[i].start), moved(runs_[i].end), runs_[i].style};
        // Runs that lay wholly inside the stretch are now empty and are dropped. Writing in place
        // works because `kept` never passes `i`.
        if (run.end > run.start) {
            runs_[kept++] = run;
        }
    }
    runs_.resize(kept);
    // Removing a run can bring two of the same style together, such as bold on both sides of
    // erased plain text.
    mergeAround(first);
}

// The new runs should cover `from` to `to` exactly; nothing here checks that. Putting bold over 4
// to 6 into one base run 0 to 10 gives base to 4, bold to 6 and base to 10.
void StyleRunIndex::replace(std::int64_t from, std::int64_t to, const std::vector<StyleRun>& runs)
{
    const std::size_t first = runAfter(runs_, from);
    const std::size_t last = runFrom(runs_, to);
    std::vector<StyleRun> middle;
    middle.reserve(runs.size() + 2);
    if (first < runs_.size() && runs_[first].start < from) {
        middle.push_back({runs_[first].start, from, runs_[first].style});
    }
    middle.insert(middle.end(), runs.begin(), runs.end());
    // Keeps the part of the last touched run that lies beyond `to`. This must be read before the
    // erase below removes that run.
    if (last > 0 && last - 1 < runs_.size() && runs_[last - 1].end > to && last > first) {
        middle.push_back({to, runs_[last - 1].end, runs_[last - 1].style});
    }
    runs_.erase(runs_.begin() + static_cast<std::ptrdiff_t>(first),
                runs_.begin() + static_cast<std::ptrdiff_t>(std::max(first, last)));
    runs_.insert(runs_.begin() + static_cast<std::ptrdiff_t>(first), middle.begin(), middle.end());
    // Every seam of the new stretch may join equal neighbours: with the runs
    // before and after it, and of the kept pieces with the new runs.
    mergeBetween(first > 0 ? first - 1 : 0, first + middle.size());
}

void StyleRunIndex::mergeAround(std::size_t index)
{
    // An insertion adds at most two runs from `index` on, so this range reaches the seams on both
    // sides of them.
    mergeBetween(index > 0 ? index - 1 : 0, index + 3);
}

void StyleRunIndex::mergeBetween(std::size_t first, std::size_t last)
{
    // Neighbours of one style from run `first` to run `last` become one run.
    std::size_t i = first;
    while (i < last && i + 1 < runs_.size()) {
        StyleRun& left = runs_[i];
        const StyleRun& right = runs_[i + 1];
        if (left.style == right.style && left.end == right.start) {
            // The end has to be copied before the erase, after which `right` no longer refers to
            // the same run.
            left.end = right.end;
            runs_.erase(runs_.begin() + static_cast<std::ptrdiff_t>(i) + 1);
            // The later runs have moved down by one, so the limit moves with them. `i` stays,
            // because the widened run may also match its next neighbour.
            --last;
        } else {
            ++i;
        }
    }
}

} // namespace tolm::editor
