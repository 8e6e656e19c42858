// Fonts and colours of a description turned into Qt's.
#pragma once

#include "toolkit/font.h"

#include <QColor>
#include <QFont>

class QWidget;

// Makes the design's faces available: the free "MS Sans Serif" when installed,
// and "Courier New" as its metric twin Liberation Mono.
void RegisterDesignTypefaces();

// The face for a description's font; a stand-in where the named face is
// missing, fixed-pitch wherever the named face is.
QFont QtFont(const TFont& Font);

// The form font's text height as the design knows it: the named face's own,
// also where a scalable successor draws it on a scaled screen.
int DesignFaceTextHeight(const TFont& Font);
QColor QtColor(TColor Color);

// Font and text colour, for the widget and the children that draw it.
void ApplyTypeface(QWidget& Widget, const TFont& Font);
