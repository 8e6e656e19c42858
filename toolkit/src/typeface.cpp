#include "typeface.h"

#include "code_page.h"
#include "face_finder.h"
#include "qt_bridge.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPalette>
#include <QScreen>
#include <QStandardPaths>
#include <QStringList>
#include <QWidget>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>
#include <tuple>

namespace {

bool IsFixedPitchName(const QString& Family) {
    return Family.compare("Courier New", Qt::CaseInsensitive) == 0 ||
           Family.compare("Courier", Qt::CaseInsensitive) == 0;
}

// The design's sans serif and its scalable successor, where Debian installs
// them (fonts-wine).
QStringList DesignFiles() {
    QStringList files;
    for (const char* face : {"wine/fonts/ms_sans_serif.ttf", "wine/fonts/tahoma.ttf"}) {
        const QString path = QStandardPaths::locate(QStandardPaths::GenericDataLocation, face);
        if (!path.isEmpty()) files << path;
    }
    return files;
}

// A fixed-pitch design ("Courier New") is drawn in its metric twin where it
// is missing, and in a fixed-pitch face where both are, or the listing's
// columns would not line up.
TFaceWanted Wanted(const QString& Family, TFontCharset Charset) {
    const bool fixed = IsFixedPitchName(Family);
    return {Family, fixed ? QStringList{"Liberation Mono"} : QStringList{}, fixed ? "monospace" : "sans-serif", fixed,
            Repertoire(Charset)};
}

TFoundFace Found(const QString& Family, TFontCharset Charset) { return FindFace(Wanted(Family, Charset)); }

bool HasSuccessor(const QString& Family) { return Family.compare("MS Sans Serif", Qt::CaseInsensitive) == 0; }

// What Qt draws in the program's own font (Qt's default where nothing sets
// one: "Sans Serif"), in the default code page.
TFaceWanted OwnFont(const QString& Family) { return {Family, {}, {}, false, Repertoire(csDefault)}; }

// The design's sans serif is a bitmap face with strikes at 13, 16 and 20
// pixels. Where the screen scales (HiDPI), it has no strike for the device
// pixel size, and Qt would draw a 1x strike with scaled advances, its letters
// spread apart; its scalable successor, with the same design metrics, stands
// in there.
QString ScalableSuccessor(const QString& Family, TFontCharset Charset) {
    if (!HasSuccessor(Family)) return {};
    const QScreen* screen = QGuiApplication::primaryScreen();
    const qreal ratio = screen ? screen->devicePixelRatio() : 1.0;
    if (qFuzzyCompare(ratio, 1.0)) return {};
    if (const TFoundFace found = Found(Family, Charset); found.Named && found.Scalable) return {};
    return "Tahoma";
}

}  // namespace

void BeginTypefaces(std::function<std::vector<TFont>()> Foresee) {
    BeginFindingFaces(DesignFiles(), [Foresee = std::move(Foresee)] {
        std::vector<TFaceWanted> wanted{OwnFont("Sans Serif")};
        for (const TFont& font : Foresee()) {
            const QString family = ToQt(font.Name);
            // (The successor is wanted only on a scaled screen, which is not
            // known yet: found then.)
            wanted.push_back(Wanted(family, font.Charset));
        }
        return wanted;
    });
}

void StartTypefaces() { StartFindingFaces(OwnFont(QGuiApplication::font().family())); }

namespace {

// The family Qt draws `Font` in. A form's controls share a few fonts: each
// is found once (on the screen's scale as it is then, which decides the
// successor).
QString FamilyFor(const TFont& Font, bool Successor) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    using TKey = std::tuple<std::string, TFontCharset, bool, qreal>;
    static std::map<TKey, QString> found;
    const TKey key{Font.Name, Font.Charset, Successor, screen ? screen->devicePixelRatio() : 1.0};
    if (const auto known = found.find(key); known != found.end()) return known->second;
    QString family = ToQt(Font.Name);
    if (const QString successor = ScalableSuccessor(family, Font.Charset); Successor && !successor.isEmpty())
        family = successor;
    if (found.size() >= 256) found.clear();  // a program that names ever new fonts (the form fuzzer)
    return found.emplace(key, Found(family, Font.Charset).Family).first->second;
}

QFont FaceFor(const TFont& Font, bool Successor) {
    const bool fixed = IsFixedPitchName(ToQt(Font.Name));
    QFont font(FamilyFor(Font, Successor));
    font.setStyleHint(fixed ? QFont::TypeWriter : QFont::SansSerif);
    font.setFixedPitch(fixed);
    // A negative height is the character height, which is what Qt calls pixel size.
    font.setPixelSize(std::max(1, std::abs(Font.Height)));
    return font;
}

}  // namespace

QFont QtFont(const TFont& Font) { return FaceFor(Font, true); }

void PrepareTypeface(const TFont& Font) {
    (void)FaceFor(Font, true);
    (void)FaceFor(Font, false);
}

int DesignFaceTextHeight(const TFont& Font) { return QFontMetrics(FaceFor(Font, false)).height(); }

QColor QtColor(TColor Color) {
    const QPalette palette = QApplication::palette();
    switch (Color) {
        case clBtnFace: return palette.color(QPalette::Button);
        case clBtnText: return palette.color(QPalette::ButtonText);
        case clWindow: return palette.color(QPalette::Base);
        case clWindowText: return palette.color(QPalette::WindowText);
        case clBlack: return Qt::black;
        case clWhite: return Qt::white;
    }
    return Qt::black;
}

void ApplyTypeface(QWidget& Widget, const TFont& Font) {
    Widget.setFont(QtFont(Font));
    QPalette palette = Widget.palette();
    const QColor colour = QtColor(Font.Color);
    // The disabled group keeps its grey, so a disabled control still looks it.
    for (const auto group : {QPalette::Active, QPalette::Inactive})
        for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
            palette.setColor(group, role, colour);
    Widget.setPalette(palette);
}
