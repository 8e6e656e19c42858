// The top-level window a form is drawn in: centred when first shown, if the
// form asks, and a fixed border that may still be maximised.
#pragma once

#include "accessible_view.h"

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <optional>

class TFormWindow : public QWidget, public TAccessibleView {
public:
    TFormWindow();

    // Centred on the screen, frame and all, when first shown.
    void SetCentred(bool Centred) { centred_ = Centred; }
    void Centre();

    // A fixed border that may still be maximised: window managers offer
    // Maximise only to a window whose size hints let it grow (openbox,
    // xfwm4, mutter, KWin alike), so the hints give a minimum only, and any
    // other size the window is given while not maximised (a border dragged)
    // is put back, with the place it had.
    void HoldSize(QSize Size);
    bool HoldsSize() const { return held_.isValid(); }

    // Once, when the window is first shown, after it is centred.
    std::function<void()> FirstShown;

protected:
    void resizeEvent(QResizeEvent* Event) override;
    void moveEvent(QMoveEvent* Event) override;
    void showEvent(QShowEvent* Event) override;
    // The window manager's frame is known only once the window is up: the
    // first exposure centres again, with the frame.
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    // How long the manager must have left the window alone before it is put
    // back, and how many times it is tried: a manager may ignore a request
    // while it holds a drag (xfwm4, KWin), so it is asked again until it takes.
    static constexpr int PutBackDelayMs = 150;
    static constexpr int PutBackTries = 40;

    // How long after the first exposure, looked at every FrameLookMs, a
    // frame the manager had not said may still centre the window.
    static constexpr int FrameSaidWithinMs = 1000;
    static constexpr int FrameLookMs = 20;

    std::optional<QMargins> Frame() const;
    void LookForFrame();
    bool Stretched() const;
    // A plain QWidget is a "filler" to a screen reader; the form is the
    // application's window, which readers announce by its title.
    QAccessibleInterface* MakeAccessible() override;
    void Watch();
    QRect Wanted() const;
    QRect Actual() const;
    void Changed();
    void PutBack();

    bool centred_ = false;
    bool shown_before_ = false;
    QSize held_;
    std::optional<QPoint> placed_;    // where the client is to be while not maximised
    std::optional<QPoint> moved_to_;  // a place it was moved to, to be taken
    QTimer putback_;
    bool watching_ = false;  // from when the window is first shown
    bool restoring_ = false;
    QTimer frame_look_;
    int frame_looks_ = 0;
    int tries_ = 0;
};
