// The polynomial register read as the feedback of a Galois shift register:
// within its width w, the step has the characteristic polynomial
// Q(x) = x^w + (each set bit i of the polynomial below the mask as x^(i+1)) + 1,
// Q = 2p + 1 as a number.
#pragma once

#include "model/generator.h"

#include <cstdint>
#include <string>
#include <vector>

struct TPolynomialEntry {
    TRegister Polynomial = 0;
    int Width = 0;
    std::string Characteristic;  // "x^8 + x^6 + x^5 + x^4 + 1"
    std::vector<int> Taps;       // Q's exponents above 0, highest first: 8, 6, 5, 4
    std::uint64_t Period = 0;    // from start 00000001
    bool MaximalLength = false;
};

TPolynomialEntry DescribePolynomial(TRegister polynomial);

// The polynomials in increasing order: `width` 0, every non-zero 8-bit one;
// 1 to 16, those of that width; `maximal_only` keeps the maximal-length ones.
std::vector<TPolynomialEntry> PolynomialTable(int width, bool maximal_only);
