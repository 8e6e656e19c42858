#include "typeface.h"

#include "qt_bridge.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPalette>
#include <QScreen>
#include <QStandardPaths>
#include <QWidget>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <optional>

namespace {

bool IsFixedPitchName(const QString& Family) {
    return Family.compare("Courier New", Qt::CaseInsensitive) == 0 ||
           Family.compare("Courier", Qt::CaseInsensitive) == 0;
}

// Any fixed-pitch face, for a system whose fonts lack the designed one, its
// metric twin and a "monospace" alias. Said once when there is none at all.
std::optional<QFont> AnyFixedPitchFace(int PixelSize) {
    QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    fixed.setPixelSize(PixelSize);
    if (QFontInfo(fixed).fixedPitch()) return fixed;
    for (const QString& family : QFontDatabase::families()) {
        if (!QFontDatabase::isFixedPitch(family)) continue;
        QFont font(family);
        font.setPixelSize(PixelSize);
        if (QFontInfo(font).fixedPitch()) return font;
    }
    static bool said = false;
    if (!said) {
        said = true;
        std::fprintf(stderr, "%s: no fixed-pitch font is installed; the listing's columns will not line up\n",
                     program_invocation_short_name);
    }
    return std::nullopt;
}

// The design's sans serif is a bitmap face with strikes at 13, 16 and 20
// pixels. Where the screen scales (HiDPI), it has no strike for the device
// pixel size, and Qt would draw a 1x strike with scaled advances, its letters
// spread apart; its scalable successor, with the same design metrics, stands
// in there.
QString ScalableSuccessor(const QString& Family) {
    if (Family.compare("MS Sans Serif", Qt::CaseInsensitive) != 0) return {};
    const QScreen* screen = QGuiApplication::primaryScreen();
    const qreal ratio = screen ? screen->devicePixelRatio() : 1.0;
    if (qFuzzyCompare(ratio, 1.0) || QFontDatabase::isSmoothlyScalable(Family)) return {};
    return "Tahoma";
}

}  // namespace

void RegisterDesignTypefaces() {
    for (const char* face : {"wine/fonts/ms_sans_serif.ttf", "wine/fonts/tahoma.ttf"}) {
        const QString path = QStandardPaths::locate(QStandardPaths::GenericDataLocation, face);
        if (!path.isEmpty()) QFontDatabase::addApplicationFont(path);
    }
    QFont::insertSubstitution("Courier New", "Liberation Mono");
}

namespace {

QFont FaceFor(const TFont& Font, bool Successor) {
    QString family = ToQt(Font.Name);
    if (const QString successor = ScalableSuccessor(family); Successor && !successor.isEmpty()) family = successor;
    QFont font(family);
    const bool fixed = IsFixedPitchName(family);
    font.setStyleHint(fixed ? QFont::TypeWriter : QFont::SansSerif);
    font.setFixedPitch(fixed);
    // A negative height is the character height, which is what Qt calls pixel size.
    font.setPixelSize(std::max(1, std::abs(Font.Height)));
    // Where the face itself is missing, a fixed-pitch one must still stand in
    // for a fixed-pitch design, or the listing's columns would not line up.
    if (fixed && !QFontInfo(font).fixedPitch()) return AnyFixedPitchFace(font.pixelSize()).value_or(font);
    return font;
}

}  // namespace

QFont QtFont(const TFont& Font) { return FaceFor(Font, true); }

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
