// The check mode of tul-product-cost: the AVX2 products lane by lane against
// 128-bit remainders.
#pragma once

// The exit status of a check that could not run (ctest's skip code).
constexpr int kAvx2Skipped = 77;

// Prints one line per kernel and each wrong lane (the first few); returns 0
// when every lane is right, 1 otherwise, kAvx2Skipped where this CPU or this
// build has no AVX2.
int checkAvx2Products();
