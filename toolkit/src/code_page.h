// The library's texts are single-byte: a control's bytes are characters of
// the code page its font's character set names (Cyrillic: Windows-1251;
// otherwise Windows-1252, whose printable range is a superset of Latin-1).
#pragma once

#include "toolkit/font.h"

#include <QString>

#include <string>
#include <string_view>

// Every byte has a character: bytes a code page leaves undefined stand for
// the C1 control of the same number, so any bytes come back as they went in.
QString Decoded(std::string_view Bytes, TFontCharset Charset);

// A character outside the code page becomes '?', as a single-byte system
// turns it.
std::string Encoded(const QString& Text, TFontCharset Charset);

// `Text` as the code page can hold it: each character outside it, a
// surrogate pair included, one '?'. `Position`, a place in `Text`, moves with it.
QString Representable(const QString& Text, TFontCharset Charset, int* Position = nullptr);

// What a text in the code page can hold: every character it has but the
// controls, for a face that must draw them all.
QString Repertoire(TFontCharset Charset);
