// Dependencies among the sieve's relations over GF(2): sets of rows whose
// exponent vectors sum to zero modulo 2.
#pragma once

#include <cstdint>
#include <vector>

namespace tul::qs {

// rows[i] lists the columns (each below columnCount) where row i has a 1,
// each at most once. Gives up to maxDependencies distinct nonempty sets of
// row indices, each set's rows summing to zero, independent of each other;
// as many as the rows' null space holds when it holds fewer.
std::vector<std::vector<int>> findDependencies(const std::vector<std::vector<int>>& rows, int columnCount,
                                               int maxDependencies);

}  // namespace tul::qs
