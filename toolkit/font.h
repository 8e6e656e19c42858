// Fonts and colours as a form description gives them.
#pragma once

#include <string>

// Named colours; the system ones follow the running desktop's palette.
enum class TColor { clBtnFace, clBtnText, clWindow, clWindowText, clBlack, clWhite };
using enum TColor;

// Qt draws every character set from one font; the set names the code page of
// the single-byte texts shown in it (Cyrillic: Windows-1251, else Windows-1252).
enum class TFontCharset { csDefault, csAnsi, csCyrillic };
using enum TFontCharset;

struct TFont {
    std::string Name = "MS Sans Serif";
    int Height = -11;  // negative: the character height in pixels; positive: the cell height
    TColor Color = clWindowText;
    TFontCharset Charset = csDefault;
    friend bool operator==(const TFont&, const TFont&) = default;
};
