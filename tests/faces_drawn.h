// What the window's faces draw, as Qt lays text out in them: the families a
// text ends up in, fallbacks included, and the characters no face drew. The
// code pages' characters are listed here plainly, not taken from the library.
#pragma once

#include "toolkit/form.h"
#include "toolkit/src/widgets.h"

#include <QApplication>
#include <QFontDatabase>
#include <QGlyphRun>
#include <QRawFont>
#include <QTextLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

// The printable characters of the two code pages' letters: ASCII, and the
// Russian alphabet or the Latin-1 letters and signs (no-break space and soft
// hyphen aside, which draw nothing).
inline QString CodePageLetters(bool Cyrillic) {
    QString text;
    for (char16_t c = 0x20; c < 0x7F; ++c) text += QChar(c);
    if (Cyrillic) {
        for (char16_t c = 0x410; c <= 0x44F; ++c) text += QChar(c);
        text += QChar(0x401);
        text += QChar(0x451);
    } else {
        for (char16_t c = 0xA1; c <= 0xFF; ++c)
            if (c != 0xAD) text += QChar(c);
    }
    return text;
}

struct TDrawn {
    std::set<QString> Families;  // case-folded
    QString Missing;
};

// Each character laid out alone, as a field shows it typed.
inline TDrawn Drawn(const QFont& Font, const QString& Characters) {
    TDrawn drawn;
    for (const QChar c : Characters) {
        QTextLayout layout(QString(c), Font);
        layout.beginLayout();
        layout.createLine();
        layout.endLayout();
        bool missing = false;
        for (const QGlyphRun& run : layout.glyphRuns()) {
            drawn.Families.insert(run.rawFont().familyName().toCaseFolded());
            for (const quint32 glyph : run.glyphIndexes()) missing = missing || glyph == 0;
        }
        if (missing) drawn.Missing += c;
    }
    return drawn;
}

// Every widget's face draws all of its code page's letters, the program's own
// font (an error box) the default code page's; and Qt knows no family but
// those they are drawn in, its own generic names and the design's own faces:
// its database was not filled from every font installed.
inline void ExpectTheFacesDrawTheirCodePagesAndQtKnowsNoOther(const TForm& Form) {
    std::set<QString> used{"serif", "sans serif", "monospace", "ms sans serif", "tahoma"};
    const auto check = [&](const QFont& Font, bool Cyrillic, const QString& What) {
        const TDrawn drawn = Drawn(Font, CodePageLetters(Cyrillic));
        EXPECT_TRUE(drawn.Missing.isEmpty()) << What.toStdString() << " cannot draw \"" << drawn.Missing.toStdString()
                                             << "\" in " << Font.family().toStdString();
        used.insert(drawn.Families.begin(), drawn.Families.end());
    };
    for (const auto& control : Form.Controls())
        check(TWidgets::Of(*control).font(), control->Font().Charset == csCyrillic,
              QString::fromStdString(control->Name()));
    check(QApplication::font(), false, "the program's own font");
    for (const QString& family : QFontDatabase::families())
        EXPECT_TRUE(used.contains(family.toCaseFolded()))
            << "Qt knows " << family.toStdString() << ", in which the window draws nothing";
}
