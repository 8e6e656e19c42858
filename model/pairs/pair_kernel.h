// The fused kernel behind SumGrid: each row's joint counts stepped from the
// last row's in the same pass that sums the row's errors, the exact values
// worked out from the references rather than read from a table, in vector
// lanes of 32-bit integers where the figures' bounds allow (64-bit where not).
// One source, compiled for each instruction set and chosen at run time.
#pragma once

#include "model/pairs/pair_counts.h"

#include <optional>

// The sums by the fused kernel on the kernel asked for (Best: the widest the
// processor has), or none where it does not take the grid: "Equal To", one
// reference, every cell wanted, fewer than 8 columns.
std::optional<TPairSums> FusedSums(const TJointCounts& Counts, TCompareType Compare, TGate Gate, const TExactGrid& Grid,
                                   const TSumsWanted& Wanted);
