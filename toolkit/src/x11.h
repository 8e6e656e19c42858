// What only the X server can say about a window while its manager drags it:
// Qt's own idea of a window's geometry is what it last asked for, which a
// manager holding a drag may have ignored without a word.
#pragma once

#include <QRect>

#include <optional>

class QWidget;

// A mouse button is down anywhere on the screen (a manager's drag goes on).
// False where the window system is not X11.
bool PointerButtonHeld();

// The client area of `Window` (a top-level widget) on the screen, as the X
// server has it, in device pixels; nothing where the window system is not X11.
std::optional<QRect> ServerGeometry(const QWidget& Window);

// Asks the X server (and so the manager) to give `Window` the client area
// `Geometry`, in device pixels, whatever Qt believes it has. False where the
// window system is not X11.
bool RequestServerGeometry(const QWidget& Window, const QRect& Geometry);
