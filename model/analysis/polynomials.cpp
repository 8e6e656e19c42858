#include "model/analysis/polynomials.h"

#include "model/analysis/analysis.h"

TPolynomialEntry DescribePolynomial(TRegister polynomial) {
    TPolynomialEntry entry;
    entry.Polynomial = polynomial;
    entry.Width = RegisterWidth(polynomial);
    for (int bit = entry.Width - 1; bit >= 0; --bit)
        if (polynomial & (TRegister{1} << bit)) entry.Taps.push_back(bit + 1);
    for (const int tap : entry.Taps)
        entry.Characteristic += (tap == 1 ? std::string("x") : "x^" + std::to_string(tap)) + " + ";
    entry.Characteristic += "1";
    entry.Period = FindCycle(1, polynomial).Period;
    entry.MaximalLength = IsMaximalLength(polynomial);
    return entry;
}

std::vector<TPolynomialEntry> PolynomialTable(int width, bool maximal_only) {
    std::vector<TPolynomialEntry> table;
    for (TRegister polynomial = 1; polynomial < 256; ++polynomial) {
        if (width != 0 && RegisterWidth(polynomial) != width) continue;
        TPolynomialEntry entry = DescribePolynomial(polynomial);
        if (maximal_only && !entry.MaximalLength) continue;
        table.push_back(std::move(entry));
    }
    return table;
}
