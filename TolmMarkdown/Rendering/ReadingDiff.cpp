#include "Rendering/ReadingDiff.hpp"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <unordered_map>

namespace tolm::rendering::ReadingDiff {
namespace {

std::string withLineFeeds(std::string_view text)
{
    std::string result;
    result.reserve(text.size());
    for (std::size_t index = 0; index < text.size(); ++index) {
        if (text[index] == '\r') {
            result.push_back('\n');
            if (index + 1 < text.size() && text[index + 1] == '\n') {
                ++index;
            }
        } else {
            result.push_back(text[index]);
        }
    }
    return result;
}

std::vector<std::string_view> splitLines(std::string_view text)
{
    std::vector<std::string_view> result;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        result.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return result;
}

// Lines as small integers, equal exactly when the texts are equal, so the
// table compares numbers instead of strings.
class LineNumbering {
public:
    std::vector<std::uint32_t> number(const std::vector<std::string_view>& lines)
    {
        std::vector<std::uint32_t> result;
        result.reserve(lines.size());
        for (std::string_view line : lines) {
            result.push_back(numbers_.try_emplace(line, static_cast<std::uint32_t>(numbers_.size())).first->second);
        }
        return result;
    }

private:
    std::unordered_map<std::string_view, std::uint32_t> numbers_;
};

constexpr std::uint32_t kUnreachable = std::numeric_limits<std::uint32_t>::max() / 2;

// The table of the longest-common-subsequence walk, kept to a band of
// diagonals |i - j| <= width: D[i][j] is the fewest removals plus additions
// that turn a[i...] into b[j...] without leaving the band. Only one bit per
// cell is kept: whether the walk removes rather than adds there.
class BandedTable {
public:
    BandedTable(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b, std::size_t width)
        : a_(a), b_(b), width_(width), rowStart_(a.size() + 1, 0)
    {
        for (std::size_t i = 0; i < a_.size(); ++i) {
            rowStart_[i + 1] = rowStart_[i] + (high(i) - low(i) + 1);
        }
    }

    std::size_t cellCount() const { return rowStart_.back(); }

    // Fills the table; returns D[0][0].
    std::uint32_t fill()
    {
        const std::size_t n = a_.size();
        const std::size_t m = b_.size();
        removes_.assign((cellCount() + 63) / 64, 0);

        // Two rows indexed by j; a cell outside the band reads kUnreachable,
        // which the two writes before each row put where the band's edge
        // would otherwise show a stale number.
        std::vector<std::uint32_t> below(m + 2, kUnreachable);
        std::vector<std::uint32_t> row(m + 2, kUnreachable);
        for (std::size_t j = low(n); j <= m; ++j) {
            below[j] = static_cast<std::uint32_t>(m - j);
        }
        for (std::size_t i = n; i-- > 0;) {
            const std::size_t lo = low(i);
            std::size_t hi = high(i);
            if (lo < low(i + 1)) {
                below[lo] = kUnreachable;
            }
            row[hi + 1] = kUnreachable;
            if (hi == m) {
                row[m] = std::min(below[m] + 1, kUnreachable);
                if (m == lo) {
                    std::swap(row, below);
                    continue;
                }
                --hi;
            }
            const std::uint32_t ai = a_[i];
            for (std::size_t j = hi + 1; j-- > lo;) {
                std::uint32_t cost = 0;
                if (ai == b_[j]) {
                    cost = below[j + 1];
                } else {
                    const std::uint32_t removing = below[j];
                    const std::uint32_t adding = row[j + 1];
                    if (removing <= adding) {
                        const std::size_t bit = rowStart_[i] + (j - lo);
                        removes_[bit / 64] |= std::uint64_t{1} << (bit % 64);
                    }
                    cost = std::min(std::min(removing, adding) + 1, kUnreachable);
                }
                row[j] = cost;
            }
            std::swap(row, below);
        }
        return below[0];
    }

    // Only asked on cells of an optimal path, which lie inside the band.
    bool removesAt(std::size_t i, std::size_t j) const
    {
        const std::size_t bit = rowStart_[i] + (j - low(i));
        return (removes_[bit / 64] >> (bit % 64)) & 1U;
    }

private:
    std::size_t low(std::size_t i) const { return i > width_ ? i - width_ : 0; }
    std::size_t high(std::size_t i) const { return std::min(b_.size(), i + width_); }

    const std::vector<std::uint32_t>& a_;
    const std::vector<std::uint32_t>& b_;
    std::size_t width_;
    std::vector<std::size_t> rowStart_;  // first bit of each row
    std::vector<std::uint64_t> removes_;
};

// Cells of the band of `width` (at least the skew) for texts of n and m
// lines: the sum over the rows i < n of min(m, i + width) - max(0, i - width) + 1.
std::size_t bandCells(std::size_t n, std::size_t m, std::size_t width)
{
    const std::size_t fullRows = width > m ? 0 : std::min(n, m - width + 1);  // rows with i + width <= m
    const std::size_t highs = fullRows * (fullRows - 1) / 2 + fullRows * width + (n - fullRows) * m;
    const std::size_t shifted = n > width + 1 ? n - 1 - width : 0;  // rows with i > width
    return highs - shifted * (shifted + 1) / 2 + n;
}

// The filled table whose band holds every optimal path, or nothing when
// that would take more than kMaximumTableCells. The band starts narrow and
// widens, since most edits keep the diff near the main diagonal.
//
// A path that reaches diagonal k costs at least |k| before it and
// |k - skew| after it, so leaving the band costs at least
// 2 (width + 1) - skew. Once the band's best path costs less, the band holds
// every optimal path, and on their cells its numbers are the exact ones, so
// the walk takes the same steps as over the whole table.
std::optional<BandedTable> exactTable(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b)
{
    const std::size_t n = a.size();
    const std::size_t m = b.size();
    const std::size_t widest = std::max(n, m);
    const std::size_t skew = n > m ? n - m : m - n;

    // No band is narrower than the skew, and cells grow with the width.
    if (bandCells(n, m, skew) > kMaximumTableCells) {
        return std::nullopt;
    }
    std::size_t affordable = skew;  // the widest band the bound allows
    for (std::size_t low = skew + 1, high = widest; low <= high;) {
        const std::size_t middle = low + (high - low) / 2;
        if (bandCells(n, m, middle) <= kMaximumTableCells) {
            affordable = middle;
            low = middle + 1;
        } else {
            high = middle - 1;
        }
    }

    std::size_t width = std::min({affordable, widest, std::max<std::size_t>(skew, 64)});
    while (true) {
        BandedTable table(a, b, width);
        const std::size_t cost = table.fill();
        if (width >= widest || cost + skew < 2 * (width + 1)) {
            return table;
        }
        if (width >= affordable) {
            return std::nullopt;
        }
        // The band's cost bounds the true one, so (cost + skew) / 2 + 1 is always wide enough.
        width = std::min({affordable, width * 2, (cost + skew) / 2 + 1});
    }
}

} // namespace

std::vector<Line> lines(std::string_view first, std::string_view second)
{
    const std::string firstText = withLineFeeds(first);
    const std::string secondText = withLineFeeds(second);
    const std::vector<std::string_view> firstLines = splitLines(firstText);
    const std::vector<std::string_view> secondLines = splitLines(secondText);

    std::vector<Line> result;
    result.reserve(firstLines.size() + secondLines.size());
    const auto emit = [&result](std::string_view text, Kind kind) { result.push_back({std::string(text), kind}); };

    // The walk keeps a common head line for line whatever follows, so the
    // table is built only for what comes after it.
    const std::size_t head =
        static_cast<std::size_t>(std::mismatch(firstLines.begin(), firstLines.end(), secondLines.begin(), secondLines.end())
                                     .first -
                                 firstLines.begin());
    for (std::size_t index = 0; index < head; ++index) {
        emit(firstLines[index], Kind::unchanged);
    }

    LineNumbering numbering;
    const std::vector<std::uint32_t> a =
        numbering.number({firstLines.begin() + static_cast<std::ptrdiff_t>(head), firstLines.end()});
    const std::vector<std::uint32_t> b =
        numbering.number({secondLines.begin() + static_cast<std::ptrdiff_t>(head), secondLines.end()});

    std::size_t i = 0;
    std::size_t j = 0;
    if (!a.empty() && !b.empty()) {
        if (const std::optional<BandedTable> table = exactTable(a, b)) {
            while (i < a.size() && j < b.size()) {
                if (a[i] == b[j]) {
                    emit(firstLines[head + i++], Kind::unchanged);
                    ++j;
                } else if (table->removesAt(i, j)) {
                    emit(firstLines[head + i++], Kind::removed);
                } else {
                    emit(secondLines[head + j++], Kind::added);
                }
            }
        }
    }
    for (; i < a.size(); ++i) {
        emit(firstLines[head + i], Kind::removed);
    }
    for (; j < b.size(); ++j) {
        emit(secondLines[head + j], Kind::added);
    }
    return result;
}

} // namespace tolm::rendering::ReadingDiff
