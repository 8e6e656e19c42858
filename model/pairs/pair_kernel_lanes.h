// The fused kernel at one instruction set's vector width. pair_kernel.cpp
// includes it once for each instruction set, inside that set's namespace and
// target, with VectorBytes the set's vector width: every vector here is one
// register wide, which the compiler turns into that set's instructions (a
// wider one it would split lane by lane). No include guard, on purpose.

// A register of T, and of the doubles an SCC step takes.
template <class T>
struct TLanes {
    static constexpr int Count = VectorBytes / static_cast<int>(sizeof(T));
    typedef T I __attribute__((vector_size(VectorBytes)));
    typedef std::make_unsigned_t<T> TUnsigned;
    typedef TUnsigned U __attribute__((vector_size(VectorBytes)));
};
constexpr int DoubleLanes = VectorBytes / 8;
typedef double TDoubles __attribute__((vector_size(VectorBytes)));
typedef float TFloats __attribute__((vector_size(VectorBytes)));
typedef std::int64_t TDoubleBits __attribute__((vector_size(VectorBytes)));
typedef std::uint64_t TFixedSums __attribute__((vector_size(VectorBytes)));

// Lanes H x DoubleLanes onwards, as many as a register holds doubles.
template <int H, class V, std::size_t... K>
__attribute__((always_inline)) inline auto Part(V Value, std::index_sequence<K...>) {
    return __builtin_shufflevector(Value, Value, (H * DoubleLanes + static_cast<int>(K))...);
}

// The larger lane by lane, as the compiler's max instruction where it knows one (the running largest error
// waits on it every block).
template <class V>
__attribute__((always_inline)) inline V Larger(V A, V B) {
#if defined(__clang__)
    const V mask = (V)(A > B);
    return (A & mask) | (B & ~mask);
#else
    return A > B ? A : B;
#endif
}

template <class V>
__attribute__((always_inline)) inline V Smaller(V A, V B) {
#if defined(__clang__)
    const V mask = (V)(A < B);
    return (A & mask) | (B & ~mask);
#else
    return A < B ? A : B;
#endif
}

template <class V, class M>
__attribute__((always_inline)) inline V Select(M Mask, V Yes, V No) {
    const V mask = (V)Mask;
    return (Yes & mask) | (No & ~mask);
}

// Lanes H x DoubleLanes onwards as doubles, in one conversion where the
// compiler would split it in four.
template <int H, class V>
__attribute__((always_inline)) inline TDoubles DoublesOf(V Value) {
#if defined(KAVREL_KERNEL_AVX512)
    if constexpr (sizeof(Value[0]) == 4) {
        // (The masked form, every lane kept: GCC 12 warns of the plain one's undefined start.)
        const auto half = (__m256i)Part<H>(Value, std::make_index_sequence<DoubleLanes>{});
        return (TDoubles)_mm512_maskz_cvtepi32_pd(0xFF, half);
    }
#endif
    return __builtin_convertvector(Part<H>(Value, std::make_index_sequence<DoubleLanes>{}), TDoubles);
}

// |SCC| + 256 lies in [256, 512), where a double's last bit is 2^-44: the
// sum rounds |SCC| to a whole multiple k of 2^-44 (to even on a tie), as the
// generic path's |SCC| x 2^44 + 2^52 does, and its bits are those of 256 plus
// k. Summed as whole numbers (modulo 2^64), with 256's bits taken away once
// for each term at the end.
inline constexpr std::uint64_t FixedBase = 0x4070000000000000;  // the bits of 256.0

// SCCs added to Sum, and |SCC| x 2^44 rounded, plus FixedBase, added to Fixed.
__attribute__((always_inline)) inline void AddScc(TDoubles Numerator, TDoubles Denominator, TDoubles& Sum,
                                                  TFixedSums& Fixed) {
    const TDoubles scc = Numerator / Denominator;
    const TDoubles magnitude = (TDoubles)((TDoubleBits)scc & std::numeric_limits<std::int64_t>::max());
    Sum += scc;
    Fixed += (TFixedSums)(magnitude + 256.0);
}

template <class T, TGate Gate, TFigureSet Set>
__attribute__((always_inline)) inline TPairSums Fused(const TCall<T>& Call) {
    using I = typename TLanes<T>::I;
    using U = typename TLanes<T>::U;
    using TU = typename TLanes<T>::TUnsigned;
    constexpr int L = TLanes<T>::Count;
    constexpr bool squares = Set == TFigureSet::Squares || Set == TFigureSet::Full;
    constexpr bool largest = Set == TFigureSet::Largest || Set == TFigureSet::Full;
    // The estimate: each |SCC| in single precision, for a ranking's bounds alone.
    constexpr bool estimate = Set == TFigureSet::SccEstimate;
    constexpr bool scc = Set == TFigureSet::Scc || Set == TFigureSet::Full || estimate;
    constexpr bool joint = Gate != TGate::Mux || scc;
    constexpr int bits = 8 * sizeof(T);
    // An SCC's eight running sums, one for each column modulo 8, as the generic path keeps them.
    constexpr int scc_registers = 8 / DoubleLanes;
    const TJointCounts& counts = *Call.Counts;
    const TKernelPlan& plan = *Call.Plan;
    TColumns<T>& c = *Call.Columns;
    const int columns = plan.Columns, blocks = columns / L;
    const auto n = static_cast<T>(plan.Length);
    I lane;
    for (int l = 0; l < L; ++l) lane[l] = static_cast<T>(l);
    const U unsigned_lane = (U)lane;
    T* both = c.Both.data();
    std::fill(c.Both.begin(), c.Both.end(), T{0});

    TPairSums sums;
    TWideSum ones_squared = 0, ones_times_exact = 0;
    std::uint64_t absolute = 0, largest_reduced = 0;
    // In the narrow lanes a chunk's sums are below 2^32 a lane: they are
    // gathered in 64-bit lanes, each lane's taken once, after the grid.
    constexpr bool narrow = sizeof(T) == 4;
    constexpr int halves = L / DoubleLanes;
    TFixedSums absolute_lanes[halves] = {}, squares_lanes[halves] = {}, times_exact_lanes[halves] = {};
    // So are a listed grid's |SCC| sums where no lane's can pass 2^64 (each term at most 2^44, one a block).
    const bool fixed_in_lanes =
        Set == TFigureSet::Full &&
        static_cast<std::uint64_t>(plan.RowsA) * static_cast<std::uint64_t>(blocks) < (1u << 20);
    TFixedSums fixed_lanes[halves] = {};
    T largest_ones_a = 0, largest_first_low = 0;
    if constexpr (largest) c.LargestRow.assign(c.Both.size(), T{0});
    int next_row = 0;
    std::int64_t ones_below = 0;
    // Ranking by mean |SCC|: the grid's defined cells are known before its
    // SCCs, and its |SCC| sum only grows, so it can stop once past the limit.
    TWideSum limit = 0, defined = 0;
    // The estimate's bounds: each |SCC| to within 2^-24 of itself, each lane's
    // single-precision sum over a row to within its terms x 2^-24, and the
    // exact sums' rounding to 2^-44 a cell.
    const double relative = 2 * (columns / L + 3) * 0x1p-24,
                 absolute_error = static_cast<double>(columns) * static_cast<double>(plan.RowsA) * 0x1p-43;
    double estimated = 0;
    const double limit_mean = estimate && Call.SccLimit && Call.SccLimit->Defined > 0
                                  ? std::ldexp(static_cast<double>(Call.SccLimit->Fixed), -SccFixedBits) /
                                        static_cast<double>(Call.SccLimit->Defined) * (1 + 0x1p-40)
                                  : 0;
    if (scc && (Call.SccLimit || estimate)) {
        std::int64_t below = 0;
        std::uint64_t varying_rows = 0;
        for (int a = 0; a < plan.RowsA; ++a) {
            if (plan.Equal) below = counts.Rows[static_cast<std::size_t>(a + 1)];
            else
                for (int u = a == 0 ? 0 : a - 1 + plan.BShift; u < a + plan.BShift; ++u)
                    below += counts.Rows[static_cast<std::size_t>(u)];
            varying_rows += below != 0 && below != plan.Length;
        }
        defined = static_cast<TWideSum>(varying_rows * Call.Varying);
        if (Call.SccLimit) limit = static_cast<TWideSum>(Call.SccLimit->Fixed) * defined;
    }
    for (int a = 0; a < plan.RowsA; ++a) {
        if constexpr (estimate) {
            if (limit_mean > 0 && (a & 7) == 0 && defined > 0 &&
                (estimated * (1 - relative) - absolute_error) / static_cast<double>(defined) > limit_mean) {
                Call.Estimate->Stopped = true;
                break;
            }
        } else if constexpr (scc) {
            if (Call.SccLimit && (a & 7) == 0 &&
                static_cast<TWideSum>(sums.AbsSccFixed) * Call.SccLimit->Defined > limit) {
                sums.Stopped = true;
                return sums;
            }
        }
        // The cells the row's threshold takes in: the first is added in the
        // pass below, any others (rare) before it.
        T first_from = static_cast<T>(columns), first_cycles = 0;
        if constexpr (joint) {
            if (plan.Equal) {
                // The row's own cells alone: the last row's taken away, this row's put in.
                const auto cells_of = [&](int bucket, T sign) {
                    const auto at = static_cast<std::size_t>(bucket);
                    for (std::uint32_t i = counts.RowStart[at]; i < counts.RowStart[at + 1]; ++i) {
                        const int column = static_cast<int>(counts.Cells[i].first) - 1;
                        if (column >= 0 && column < columns)
                            both[column] += static_cast<T>(sign * static_cast<T>(counts.Cells[i].second));
                    }
                };
                if (a > 0) cells_of(a, -1);
                cells_of(a + 1, 1);
                ones_below = counts.Rows[static_cast<std::size_t>(a + 1)];
            }
            bool taken = false;
            for (const int threshold = plan.Equal ? 0 : a + plan.BShift; next_row < threshold; ++next_row) {
                const auto bucket = static_cast<std::size_t>(next_row);
                for (std::uint32_t i = counts.RowStart[bucket]; i < counts.RowStart[bucket + 1]; ++i) {
                    const int from = std::max(static_cast<int>(counts.Cells[i].first) - plan.BShift + 1, 0);
                    if (from >= columns) continue;
                    const auto cycles = static_cast<T>(counts.Cells[i].second);
                    if (!taken) {
                        first_from = static_cast<T>(from), first_cycles = cycles, taken = true;
                    } else {
                        for (int b = from; b < columns; ++b) both[b] += cycles;
                    }
                }
                ones_below += counts.Rows[bucket];
            }
        }
        const auto ones_a = static_cast<T>(ones_below);
        const auto row = static_cast<std::size_t>(a);
        const auto first_low = static_cast<T>(Gate == TGate::Mux ? (*Call.FirstLow)[row] : 0);
        const bool row_varies = ones_a != 0 && ones_a != n;
        const auto step = static_cast<TU>(plan.Step[row]);
        U reduced_exact = static_cast<TU>(plan.Base[row]) + unsigned_lane * step;
        const U exact_block = U{} + static_cast<TU>(step * static_cast<TU>(L));
        const auto exact_step = static_cast<TU>(plan.ExactStep[row]);
        U exact = static_cast<TU>(plan.Exact0[row]) + unsigned_lane * exact_step;
        const U exact_step_block = U{} + static_cast<TU>(exact_step * static_cast<TU>(L));
        const I from_lanes = I{} + first_from, cycles_lanes = I{} + first_cycles;
        // An SCC's terms, below 2^31 in the narrow lanes.
        // N x 1s of a, and what N x 1s of b must pass for the two to overlap: N^2 - N x 1s of a.
        const T n_ones_a = scc ? static_cast<T>(plan.Length * ones_below) : 0,
                n_overlap_a = scc ? static_cast<T>(plan.Length * ones_below - plan.Length * plan.Length) : 0;
        TDoubles scc_sum[scc_registers] = {};
        TFixedSums scc_fixed[L / DoubleLanes] = {};
        TFloats estimate_sum = {};
        U row_largest = {};
        std::uint64_t* errors = Call.Errors ? Call.Errors->data() + row * static_cast<std::size_t>(columns) : nullptr;

        for (int j0 = 0; j0 < blocks; j0 += plan.Chunk) {
            const int j1 = std::min(j0 + plan.Chunk, blocks);
            U sum_absolute = {}, sum_squares = {}, sum_times_exact = {};
            for (int j = j0; j < j1; ++j) {
                const int b0 = j * L;
                I r = {}, ones_b, ones;
                if constexpr (joint) {
                    std::memcpy(&r, both + b0, sizeof r);
                    r += (lane + b0 >= from_lanes) & cycles_lanes;
                    std::memcpy(both + b0, &r, sizeof r);
                }
                std::memcpy(&ones_b, c.OnesB.data() + b0, sizeof ones_b);
                switch (Gate) {
                    case TGate::And: ones = r; break;
                    case TGate::Or: ones = ones_a + ones_b - r; break;
                    case TGate::Xor: ones = ones_a + ones_b - (r + r); break;
                    case TGate::Xnor: ones = n - (ones_a + ones_b - (r + r)); break;
                    case TGate::Mux: {
                        I second_high;
                        std::memcpy(&second_high, c.SecondHigh.data() + b0, sizeof second_high);
                        ones = first_low + second_high;
                        break;
                    }
                }
                const I num = (I)(((U)ones << plan.OnesShift) - reduced_exact);
                reduced_exact += exact_block;
                const I sign = num >> (bits - 1);
                const U magnitude = (U)((num ^ sign) - sign);
                if constexpr (!estimate) sum_absolute += magnitude;
                if constexpr (largest) row_largest = Larger(magnitude, row_largest);
                if constexpr (squares) {
                    sum_squares += (U)ones * (U)ones;
                    sum_times_exact += (U)ones * exact;
                    exact += exact_step_block;
                }
                if (errors)
                    for (int l = 0; l < L; ++l)
                        errors[b0 + l] = static_cast<std::uint64_t>(magnitude[l]) << plan.Reduce;
                if constexpr (scc) {
                    if (row_varies) {
                        I n_ones_b;
                        std::memcpy(&n_ones_b, c.LengthOnesB.data() + b0, sizeof n_ones_b);
                        const I product = ones_b * ones_a, covariance = r * n - product;
                        const I n_smaller = Smaller(n_ones_b, I{} + n_ones_a);
                        const I n_overlap = Larger(n_ones_b + n_overlap_a, I{});
                        // The largest |covariance| the counts allow, at least 1 where the
                        // covariance is 0: 0 / 1, as the generic path divides.
                        const I bound =
                            Larger(Select(covariance > 0, n_smaller - product, product - n_overlap), I{} + 1);
                        if constexpr (estimate) {
                            const I magnitudes = Select(covariance < 0, -covariance, covariance);
                            estimate_sum +=
                                __builtin_convertvector(magnitudes, TFloats) / __builtin_convertvector(bound, TFloats);
                            continue;
                        }
                        // The signed sums in the generic path's order (column modulo 8); the
                        // fixed ones are whole numbers, summed in any order.
                        [&]<std::size_t... H>(std::index_sequence<H...>) {
                            (AddScc(DoublesOf<H>(covariance), DoublesOf<H>(bound),
                                    scc_sum[((b0 + static_cast<int>(H) * DoubleLanes) & 7) / DoubleLanes],
                                    scc_fixed[H]),
                             ...);
                        }
                        (std::make_index_sequence<L / DoubleLanes>{});
                    }
                }
            }
            if constexpr (narrow) {
                [&]<std::size_t... H>(std::index_sequence<H...>) {
                    const auto wide = [](auto half) { return __builtin_convertvector(half, TFixedSums); };
                    constexpr auto lanes = std::make_index_sequence<DoubleLanes>{};
                    ((absolute_lanes[H] += wide(Part<H>(sum_absolute, lanes))), ...);
                    if constexpr (squares) {
                        ((squares_lanes[H] += wide(Part<H>(sum_squares, lanes))), ...);
                        ((times_exact_lanes[H] += wide(Part<H>(sum_times_exact, lanes))), ...);
                    }
                }
                (std::make_index_sequence<halves>{});
            } else {
                for (int l = 0; l < L; ++l) {
                    absolute += sum_absolute[l];
                    if constexpr (squares) ones_squared += sum_squares[l], ones_times_exact += sum_times_exact[l];
                }
            }
        }
        if constexpr (estimate) {
            if (row_varies) {
                double row_sum = 0;
                for (int l = 0; l < L; ++l) row_sum += static_cast<double>(estimate_sum[l]);
                estimated += row_sum;
            }
        } else if constexpr (scc) {
            if (row_varies) {
                const auto column_sum = [&](const TDoubles* registers, int k) {
                    return registers[k / DoubleLanes][k % DoubleLanes];
                };
                double row_sum = 0;
                for (int k = 0; k < 4; ++k) row_sum += column_sum(scc_sum, k) + column_sum(scc_sum, k + 4);
                // Each lane took one term a block.
                const auto base = static_cast<std::uint64_t>(blocks) * FixedBase;
                if (fixed_in_lanes) {
                    for (int h = 0; h < halves; ++h) fixed_lanes[h] += scc_fixed[h] - base;
                } else {
                    for (const TFixedSums& fixed : scc_fixed)
                        for (int l = 0; l < DoubleLanes; ++l) sums.AbsSccFixed += fixed[l] - base;
                }
                sums.Scc += row_sum;
                sums.SccDefined += Call.Varying;
            }
        }
        if constexpr (largest) {
            // The row is kept as it is when it holds a larger error than all
            // before it; its first cell that has it is found once, at the end.
            std::uint64_t row_max = 0;
            for (int l = 0; l < L; ++l) row_max = std::max<std::uint64_t>(row_max, row_largest[l]);
            if (row_max > largest_reduced) {
                largest_reduced = row_max, sums.LargestA = a;
                largest_ones_a = ones_a, largest_first_low = first_low;
                std::copy(c.Both.begin(), c.Both.end(), c.LargestRow.begin());
            }
        }
    }
    // With no error above 0, the first cell (0, 0) has it.
    if (largest && largest_reduced > 0) {
        const auto row = static_cast<std::size_t>(sums.LargestA);
        for (int b = 0; b < columns; ++b) {
            const auto column = static_cast<std::size_t>(b);
            const std::int64_t ones = OnesOf<Gate>(c.LargestRow[column], largest_ones_a, c.OnesB[column], n,
                                                   largest_first_low, c.SecondHigh[column]);
            const std::int64_t num = ones * (std::int64_t{1} << plan.OnesShift) - (plan.Base[row] + plan.Step[row] * b);
            if (static_cast<std::uint64_t>(num < 0 ? -num : num) == largest_reduced) {
                sums.LargestB = b;
                break;
            }
        }
    }
    if constexpr (estimate) {
        TSumsWanted::TSccEstimate& e = *Call.Estimate;
        e.Done = true;
        e.Defined = static_cast<std::uint64_t>(defined);
        e.Low = estimated * (1 - relative) - absolute_error;
        e.High = estimated * (1 + relative) + absolute_error;
    }
    if (fixed_in_lanes)
        for (const TFixedSums& fixed : fixed_lanes)
            for (int l = 0; l < DoubleLanes; ++l) sums.AbsSccFixed += fixed[l];
    if constexpr (narrow)
        for (int h = 0; h < halves; ++h)
            for (int l = 0; l < DoubleLanes; ++l) {
                absolute += absolute_lanes[h][l];
                if constexpr (squares) ones_squared += squares_lanes[h][l], ones_times_exact += times_exact_lanes[h][l];
            }
    sums.Absolute = absolute << plan.Reduce;
    sums.Largest = largest_reduced << plan.Reduce;
    if constexpr (squares) {
        // Squared = sum((1s x D - N x E)^2), from the sums of 1s^2 and 1s x E and the grid's sum of E^2.
        const TWideSum d = TWideSum{1} << (plan.OnesShift + plan.Reduce), length = static_cast<TWideSum>(plan.Length);
        sums.Squared = d * d * ones_squared - 2 * d * length * ones_times_exact + length * length * Call.ExactSquared;
    }
    return sums;
}

template <class T, TGate Gate>
__attribute__((always_inline)) inline TPairSums BySet(const TCall<T>& Call) {
    switch (Call.Set) {
        case TFigureSet::Absolute: return Fused<T, Gate, TFigureSet::Absolute>(Call);
        case TFigureSet::Squares: return Fused<T, Gate, TFigureSet::Squares>(Call);
        case TFigureSet::Largest: return Fused<T, Gate, TFigureSet::Largest>(Call);
        case TFigureSet::Scc: return Fused<T, Gate, TFigureSet::Scc>(Call);
        case TFigureSet::Full: return Fused<T, Gate, TFigureSet::Full>(Call);
        case TFigureSet::SccEstimate:
            if constexpr (sizeof(T) == 4) return Fused<T, Gate, TFigureSet::SccEstimate>(Call);
            break;
    }
    return {};
}

template <class T>
__attribute__((always_inline)) inline TPairSums ByGate(const TCall<T>& Call) {
    switch (Call.Plan->Gate) {
        case TGate::And: return BySet<T, TGate::And>(Call);
        case TGate::Or: return BySet<T, TGate::Or>(Call);
        case TGate::Xor: return BySet<T, TGate::Xor>(Call);
        case TGate::Xnor: return BySet<T, TGate::Xnor>(Call);
        case TGate::Mux: return BySet<T, TGate::Mux>(Call);
    }
    return {};
}

// The narrow (32-bit) lanes where the plan allows them, else the wide.
TPairSums Run(const TCall<std::int32_t>& Narrow, const TCall<std::int64_t>& Wide) {
    return Narrow.Plan ? ByGate(Narrow) : ByGate(Wide);
}
