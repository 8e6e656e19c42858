#include "form_window.h"

#include "qt_bridge.h"
#include "x11.h"

#include <QAccessibleWidget>
#include <QGuiApplication>
#include <QMoveEvent>
#include <QResizeEvent>
#include <QScreen>
#include <QShowEvent>
#include <QWindow>

#include <algorithm>

TFormWindow::TFormWindow() {
    putback_.setSingleShot(true);
    putback_.setInterval(PutBackDelayMs);
    QObject::connect(&putback_, &QTimer::timeout, this, [this] { PutBack(); });
    frame_look_.setInterval(FrameLookMs);
    QObject::connect(&frame_look_, &QTimer::timeout, this, [this] { LookForFrame(); });
}

// Where the window system is X11, the frame is the one the manager says:
// Qt's idea of it may never arrive (KWin, mutter). Elsewhere it is Qt's,
// once Qt has one: not smaller than the client (KWin reports 1x1 for a
// moment), and around it.
std::optional<QMargins> TFormWindow::Frame() const {
    if (OnX11()) return FrameExtents(*this);
    const QRect frame = frameGeometry(), client = geometry();
    if (frame.size() == client.size() || frame.width() < client.width() || frame.height() < client.height() ||
        frame.topLeft() == client.topLeft())
        return std::nullopt;
    return QMargins(client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
                    frame.bottom() - client.bottom());
}

// The client is placed itself, so that where the frame goes is the same
// whatever Qt believes of it.
void TFormWindow::Centre() {
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const QMargins frame = Frame().value_or(QMargins());
    const QSize outer = size().grownBy(frame);
    setGeometry(QRect(QPoint(screen.x() + std::max(0, (screen.width() - outer.width()) / 2) + frame.left(),
                             screen.y() + std::max(0, (screen.height() - outer.height()) / 2) + frame.top()),
                      size()));
}

void TFormWindow::HoldSize(QSize Size) {
    held_ = Size;
    setMinimumSize(Size);
    resize(Size);
}

void TFormWindow::resizeEvent(QResizeEvent* Event) {
    QWidget::resizeEvent(Event);
    Changed();
}

void TFormWindow::moveEvent(QMoveEvent* Event) {
    QWidget::moveEvent(Event);
    Changed();
}

void TFormWindow::showEvent(QShowEvent* Event) {
    QWidget::showEvent(Event);
    if (shown_before_) return;
    shown_before_ = true;
    if (centred_ && windowHandle()) {
        windowHandle()->installEventFilter(this);
        RequestFrameExtents(*this);
    }
    Watch();
    Guarded([&] {
        if (centred_) Centre();
        if (FirstShown) FirstShown();
    });
}

bool TFormWindow::eventFilter(QObject* Watched, QEvent* Event) {
    if (Event->type() == QEvent::Expose && windowHandle() && windowHandle()->isExposed()) {
        windowHandle()->removeEventFilter(this);
        // The frame, said by now (asked for before the window was mapped),
        // centres it afresh, the window with it; one said later (a loaded
        // machine) does, if soon.
        if (Frame()) {
            Guarded([&] { Centre(); });
        } else {
            frame_looks_ = 0;
            frame_look_.start();
        }
        // Up where it belongs, frame and all: that is the place to keep.
        Watch();
    }
    return QWidget::eventFilter(Watched, Event);
}

// Looked for on the server: no event says that the frame is known.
void TFormWindow::LookForFrame() {
    // Moved, resized or held by the user meanwhile, it is left where it is:
    // a frame said late centres it only while nobody has touched it (the
    // manager's own word on the place it gave is no move).
    const bool moved = geometry().topLeft() != placed_ || (moved_to_ && moved_to_ != placed_);
    if (moved || restoring_ || PointerButtonHeld()) {
        frame_look_.stop();
    } else if (Frame()) {
        frame_look_.stop();
        Guarded([&] { Centre(); });
        Watch();
    } else if (++frame_looks_ * FrameLookMs >= FrameSaidWithinMs) {
        frame_look_.stop();  // a manager that never says: the client stays centred
    }
}

// Maximised (or full screen) by the state the manager sets, or by what it
// does: one that does not set the state (weston's X11 manager) still fills
// the screen's work area with the window.
bool TFormWindow::Stretched() const {
    if (windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)) return true;
    const QScreen* where = screen();
    if (!where) return false;
    const QRect area = where->availableGeometry();
    const QRect outer = frameGeometry();
    return outer.width() >= area.width() - 2 && outer.height() >= area.height() - 2;
}

namespace {

// A fixed border that still maximises keeps only a minimum size, which Qt
// reads as resizable; a reader must not offer to resize it. Asked each time:
// Qt may make the interface while the form is still being built, before its
// size is held (Qt 6.8 does, for the title).
class TWindowAccessible : public QAccessibleWidget {
public:
    explicit TWindowAccessible(TFormWindow& Window)
        : QAccessibleWidget(&Window, QAccessible::Window), window_(Window) {}
    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        if (window_.HoldsSize()) state.sizeable = false;
        return state;
    }

private:
    const TFormWindow& window_;
};

}  // namespace

QAccessibleInterface* TFormWindow::MakeAccessible() { return new TWindowAccessible(*this); }

void TFormWindow::Watch() {
    watching_ = true;
    placed_ = geometry().topLeft();
}

// Places are the client area's: a manager that does not say how wide its
// frame is (fluxbox) still puts the client where it was asked to.
QRect TFormWindow::Wanted() const { return QRect(placed_.value_or(geometry().topLeft()), held_); }

// What the X server has, in the widget's pixels; Qt's own idea elsewhere.
QRect TFormWindow::Actual() const {
    const std::optional<QRect> server = ServerGeometry(*this);
    if (!server) return geometry();
    const qreal ratio = devicePixelRatioF();
    return QRect(qRound(server->x() / ratio), qRound(server->y() / ratio), qRound(server->width() / ratio),
                 qRound(server->height() / ratio));
}

// A size or place the manager gave. A new place with the held size (the
// window moved by its title) is taken once the manager has let go: a border
// drag may move the window before it resizes it (openbox). A size that is
// not the held one puts size and place back, and what is seen until then
// (our own requests among it) is no new place.
void TFormWindow::Changed() {
    if (!held_.isValid() || !watching_) return;
    if (Stretched()) {
        putback_.stop();
        restoring_ = false;
        return;
    }
    if (restoring_) return;  // PutBack looks at what the server has
    if (size() == held_) {
        moved_to_ = geometry().topLeft();
    } else {
        restoring_ = true;
        tries_ = 0;
    }
    putback_.start();
}

void TFormWindow::PutBack() {
    if (Stretched()) {
        restoring_ = false;
        return;
    }
    // A button still down: the manager may still hold its drag, and would
    // ignore the request without a word (xfwm4, KWin).
    if (PointerButtonHeld()) {
        putback_.start();
        return;
    }
    if (!restoring_) {
        if (moved_to_ && size() == held_) placed_ = moved_to_;
        moved_to_.reset();
        return;
    }
    const QRect wanted = Wanted();
    if (Actual() == wanted) {
        restoring_ = false;
        return;
    }
    // Qt sends nothing for the geometry it believes the window has; where
    // the server says otherwise, the request goes to it directly.
    if (geometry() != wanted) {
        setGeometry(wanted);
    } else {
        const qreal ratio = devicePixelRatioF();
        RequestServerGeometry(*this, QRect(qRound(wanted.x() * ratio), qRound(wanted.y() * ratio),
                                           qRound(wanted.width() * ratio), qRound(wanted.height() * ratio)));
    }
    if (++tries_ < PutBackTries) putback_.start();
    else restoring_ = false;  // the manager will not have it: where it is now stands
}
