// Gaussian elimination on 64-bit words: the rows that hold a column alone
// are dropped first (no dependency can use them), the columns are then
// taken from the sparsest, so that the fill-in of the dense ones comes last,
// and each row carries the set of original rows it sums.
#include "factor/qs/linear_algebra.hpp"

#include <algorithm>
#include <cstddef>
#include <utility>

namespace tul::qs {

std::vector<std::vector<int>> findDependencies(const std::vector<std::vector<int>>& rows, int columnCount,
                                               int maxDependencies) {
    const int rowCount = static_cast<int>(rows.size());
    // Drop every row that holds a column no other kept row holds, until none does.
    std::vector<int> weight(static_cast<size_t>(columnCount), 0);
    for (const auto& row : rows) {
        for (const int column : row) ++weight[static_cast<size_t>(column)];
    }
    std::vector<char> kept(static_cast<size_t>(rowCount), 1);
    for (bool dropped = true; dropped;) {
        dropped = false;
        for (int r = 0; r < rowCount; ++r) {
            if (!kept[static_cast<size_t>(r)]) continue;
            const auto& row = rows[static_cast<size_t>(r)];
            if (std::any_of(row.begin(), row.end(), [&](int c) { return weight[static_cast<size_t>(c)] == 1; })) {
                kept[static_cast<size_t>(r)] = 0;
                for (const int column : row) --weight[static_cast<size_t>(column)];
                dropped = true;
            }
        }
    }
    // The columns still held, numbered from the sparsest: the pivots go in
    // that order, and a pivot row has no bit below its own column's.
    std::vector<int> order;
    for (int c = 0; c < columnCount; ++c) {
        if (weight[static_cast<size_t>(c)] > 0) order.push_back(c);
    }
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return weight[static_cast<size_t>(a)] < weight[static_cast<size_t>(b)]; });
    std::vector<int> place(static_cast<size_t>(columnCount), -1);
    for (size_t i = 0; i < order.size(); ++i) place[static_cast<size_t>(order[i])] = static_cast<int>(i);
    std::vector<int> original;
    for (int r = 0; r < rowCount; ++r) {
        if (kept[static_cast<size_t>(r)]) original.push_back(r);
    }
    const size_t count = original.size();
    const size_t columnWords = (order.size() + 63) / 64;
    const size_t stride = columnWords + (count + 63) / 64;
    std::vector<uint64_t> bits(count * stride, 0);
    for (size_t i = 0; i < count; ++i) {
        uint64_t* row = &bits[i * stride];
        for (const int column : rows[static_cast<size_t>(original[i])]) {
            const auto at = static_cast<size_t>(place[static_cast<size_t>(column)]);
            row[at / 64] |= uint64_t{1} << (at % 64);
        }
        row[columnWords + i / 64] |= uint64_t{1} << (i % 64);
    }
    std::vector<uint8_t> pivot(count, 0);
    // The rows without a pivot that hold the column, listed without a
    // branch (which bit a row holds is a coin toss to the predictor); the
    // first becomes the column's pivot and is added to the others.
    std::vector<size_t> holders(count);
    for (size_t c = 0; c < order.size(); ++c) {
        const size_t word = c / 64;
        const int bit = static_cast<int>(c % 64);
        size_t held = 0;
        for (size_t i = 0; i < count; ++i) {
            holders[held] = i;
            held += ((bits[i * stride + word] >> bit) & 1) & static_cast<uint64_t>(pivot[i] ^ 1);
        }
        if (held == 0) continue;
        const size_t chosen = holders[0];
        pivot[chosen] = 1;
        const uint64_t* from = &bits[chosen * stride];
        for (size_t h = 1; h < held; ++h) {
            uint64_t* row = &bits[holders[h] * stride];
            for (size_t w = word; w < stride; ++w) row[w] ^= from[w];
        }
    }
    // Every row left without a pivot is now zero: its history is a dependency.
    std::vector<std::vector<int>> dependencies;
    for (size_t i = 0; i < count && static_cast<int>(dependencies.size()) < maxDependencies; ++i) {
        if (pivot[i]) continue;
        std::vector<int> set;
        const uint64_t* history = &bits[i * stride + columnWords];
        for (size_t j = 0; j < count; ++j) {
            if ((history[j / 64] >> (j % 64)) & 1) set.push_back(original[j]);
        }
        dependencies.push_back(std::move(set));
    }
    return dependencies;
}

}  // namespace tul::qs
