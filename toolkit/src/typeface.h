// Fonts and colours of a description turned into Qt's.
#pragma once

#include "toolkit/font.h"

#include <QColor>
#include <QFont>

#include <functional>
#include <vector>

class QWidget;

// Before the window system starts: the faces of the fonts `Foresee` gives
// (the forms'; called on another thread) begin to be looked for
// (face_finder.h), among the system's and the design's own: the free "MS Sans
// Serif" and its successor "Tahoma", where installed.
void BeginTypefaces(std::function<std::vector<TFont>()> Foresee);

// The window system up, before anything draws text: faces are found from
// here on, the program's own font's first.
void StartTypefaces();

// The face for a description's font, found once: a stand-in where the named
// face is missing ("Courier New" its metric twin Liberation Mono first),
// fixed-pitch wherever the named face is, and able to draw its code page.
QFont QtFont(const TFont& Font);

// The face for `Font` looked for now, before a widget draws in it.
void PrepareTypeface(const TFont& Font);

// The form font's text height as the design knows it: the named face's own,
// also where a scalable successor draws it on a scaled screen.
int DesignFaceTextHeight(const TFont& Font);
QColor QtColor(TColor Color);

// Font and text colour, for the widget and the children that draw it.
void ApplyTypeface(QWidget& Widget, const TFont& Font);
