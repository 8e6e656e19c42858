// What only the X server can say about a window while its manager drags it:
// Qt's own idea of a window's geometry is what it last asked for, which a
// manager holding a drag may have ignored without a word.
#pragma once

#include <QMargins>
#include <QRect>

#include <optional>

class QWidget;

// The window system is X11.
bool OnX11();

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

// The frame the manager has put, or will put, around `Window` (a top-level
// widget), as it says it (_NET_FRAME_EXTENTS), in the widget's pixels;
// nothing until it says it, and nothing where the window system is not X11.
// Qt's own idea of it may stay empty for good (KWin, mutter).
std::optional<QMargins> FrameExtents(const QWidget& Window);

// Before `Window` is first mapped: asks the manager which frame it will give
// the window. One that answers (openbox, mutter, xfwm4, icewm) says it
// before it maps the window; KWin says it when it frames it, before that too.
void RequestFrameExtents(const QWidget& Window);
