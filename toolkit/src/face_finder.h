// The faces the windows draw in, each found once through the system's
// fontconfig, and the only ones Qt is shown. Qt fills its own font database
// from every installed font before it finds a single face, and takes lists
// of every font from fontconfig as fallbacks: a start-up that grows with the
// fonts installed (the full Noto set is 2,400 faces).
#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

// A face to find: the family a design names, the families that stand in for
// it first by name (its metric twins), the generic family fontconfig falls
// back to ("sans-serif", "monospace", or none), whether it must be
// fixed-pitch (found among the fixed-pitch faces where the named ones are
// missing), and the characters it must draw (a face that lacks some brings
// the fallbacks that have them, as Qt would take them).
struct TFaceWanted {
    QString Family;
    QStringList Twins;
    QString Generic;
    bool FixedPitch = false;
    QString Characters;
};

// Before the window system starts: the system's font configuration is read
// and the faces `Foresee` foresees are found, on a thread of their own where
// one can start (`Foresee` on it too), while Qt comes up. The design's
// own face files join the system's.
void BeginFindingFaces(const QStringList& DesignFiles, std::function<std::vector<TFaceWanted>()> Foresee);

// Once the window system is up, before anything draws text: Qt is pointed
// at a configuration that keeps the system's rules and holds only the faces
// found: those foreseen, and the one for the program's own font (what Qt
// draws in it: an error box, a menu).
void StartFindingFaces(const TFaceWanted& OwnFont);

struct TFoundFace {
    QString Family;         // the family to ask Qt for
    bool Named = false;     // the named family itself, not a stand-in
    bool Scalable = false;  // outlines, not only bitmap strikes
};

// The face fontconfig gives for `Wanted`, made known to Qt with the
// fallbacks it needs; the same answer for the same question. Before
// StartFindingFaces, or where fontconfig cannot be read, the named family
// as it is, for Qt to find.
TFoundFace FindFace(const TFaceWanted& Wanted);
