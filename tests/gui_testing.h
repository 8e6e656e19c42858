// Helpers for driving real widgets in tests.
#pragma once

#include "toolkit/application.h"
#include "toolkit/controls.h"
#include "toolkit/form.h"
#include "toolkit/src/widgets.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

// A test's own application object on the one Qt application: the global
// Application points at it while it lives, and it frees the forms it made.
class TTestApplication {
public:
    TTestApplication() : outer_(Application) {
        Application = &application_;
        application_.Initialize();
    }
    ~TTestApplication() { Application = outer_; }
    TTestApplication(const TTestApplication&) = delete;
    TTestApplication& operator=(const TTestApplication&) = delete;
    TApplication* operator->() { return &application_; }

private:
    TApplication* outer_;
    TApplication application_;
};

// Shows the form and makes it the active window, so keys go where the focus is.
inline void ShowActive(TForm& Form) {
    Form.Show();
    TWidgets::Of(Form).activateWindow();
    (void)QTest::qWaitForWindowActive(&TWidgets::Of(Form), 1000);
}

// Tab, Space, Enter...: to whatever has the focus, as the keyboard would.
inline void PressKey(Qt::Key Key, Qt::KeyboardModifiers Modifiers = Qt::NoModifier) {
    QWidget* target = QApplication::focusWidget();
    if (!target) target = QApplication::activeWindow();
    QTest::keyClick(target, Key, Modifiers);
}

inline void Click(const TControl& Control) {
    QTest::mouseClick(&TWidgets::Of(Control), Qt::LeftButton, Qt::NoModifier, TWidgets::Of(Control).rect().center());
}

struct TBoxSeen {
    QString Text;
    QString Title;
    QMessageBox::Icon Icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons Buttons;
    QWidget* Owner = nullptr;
    bool Modal = false;
    Qt::WindowFlags Flags;
};

// Watches for the next modal message box, for 10 s at most: notes what it
// shows, runs `AtBox` while it is up, and presses OK.
inline std::shared_ptr<std::optional<TBoxSeen>> CatchNextBox(std::function<void()> AtBox = {}) {
    auto seen = std::make_shared<std::optional<TBoxSeen>>();
    auto* timer = new QTimer(QApplication::instance());
    auto started = std::make_shared<QElapsedTimer>();
    started->start();
    QObject::connect(timer, &QTimer::timeout, [seen, timer, started, AtBox] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) {
            if (started->hasExpired(10000)) {
                timer->stop();
                timer->deleteLater();
            }
            return;
        }
        *seen = TBoxSeen{box->text(),         box->windowTitle(), box->icon(),       box->standardButtons(),
                         box->parentWidget(), box->isModal(),     box->windowFlags()};
        if (AtBox) AtBox();
        if (QAbstractButton* ok = box->button(QMessageBox::Ok)) ok->click();
        else box->reject();
        timer->stop();
        timer->deleteLater();
    });
    timer->start(5);
    return seen;
}
