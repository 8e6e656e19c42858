// What the window's defaults give: the header and 16 rows, as the memo shows them.
#pragma once

#include <string>

inline const std::string DefaultListing =
    "ShiftRegister  OutputBS CompareOut\n"
    " 0 00000001        0        0\n 1 00000010        0        1\n"
    " 2 00000100        0        0\n 3 00001000        1        0\n"
    " 4 00000001        0        0\n 5 00000010        0        1\n"
    " 6 00000100        0        0\n 7 00001000        1        0\n"
    " 8 00000001        0        0\n 9 00000010        0        1\n"
    "10 00000100        0        0\n11 00001000        1        0\n"
    "12 00000001        0        0\n13 00000010        0        1\n"
    "14 00000100        0        0\n15 00001000        1        0";
