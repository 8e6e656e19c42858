#include "toolkit/form.h"

#include "accessible_view.h"
#include "qt_bridge.h"
#include "radio_group.h"
#include "toolkit/application.h"
#include "widgets.h"
#include "x11.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QCloseEvent>
#include <QFile>
#include <QGuiApplication>
#include <QMoveEvent>
#include <QScreen>
#include <QResizeEvent>
#include <QShowEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <optional>

TFormSource FormResource(std::string_view Resource) {
    QFile file(":/forms/" + QString::fromLatin1(Resource.data(), static_cast<qsizetype>(Resource.size())));
    if (!file.open(QIODevice::ReadOnly))
        throw EFormDescription(Resource, 0, "no form description is compiled in under this name");
    return {std::string(Resource), file.readAll().toStdString()};
}

// The top-level window: centres itself when first shown, and closing the
// main window ends the event loop.
class TForm::TWindow : public QWidget, public TAccessibleView {
public:
    explicit TWindow(TForm& Form) : form_(Form) {
        putback_.setSingleShot(true);
        putback_.setInterval(PutBackDelayMs);
        QObject::connect(&putback_, &QTimer::timeout, this, [this] { PutBack(); });
    }

    // A fixed border that may still be maximised: window managers offer
    // Maximise only to a window whose size hints let it grow (openbox,
    // xfwm4, mutter, KWin alike), so the hints give a minimum only, and any
    // other size the window is given while not maximised (a border dragged)
    // is put back, with the place it had.
    void HoldSize(QSize Size) {
        held_ = Size;
        setMinimumSize(Size);
        resize(Size);
    }

protected:
    void resizeEvent(QResizeEvent* Event) override {
        QWidget::resizeEvent(Event);
        Changed();
    }

    void moveEvent(QMoveEvent* Event) override {
        QWidget::moveEvent(Event);
        Changed();
    }

    void showEvent(QShowEvent* Event) override {
        QWidget::showEvent(Event);
        if (form_.shown_before_) return;
        form_.shown_before_ = true;
        if (form_.position_ == poScreenCenter && windowHandle()) windowHandle()->installEventFilter(this);
        Watch();
        Guarded([&] {
            if (form_.position_ == poScreenCenter) form_.Centre();
            const auto stops = form_.TabStops();
            if (!stops.empty()) stops.front()->SetFocus();
        });
    }

    // The window manager's frame is known only once the window is up: the
    // first exposure centres again, with the frame.
    bool eventFilter(QObject* Watched, QEvent* Event) override {
        if (Event->type() == QEvent::Expose && windowHandle() && windowHandle()->isExposed()) {
            windowHandle()->removeEventFilter(this);
            if (frameGeometry().size() != size()) Guarded([&] { form_.Centre(); });
            // Up where it belongs, frame and all: that is the place to keep.
            Watch();
        }
        return QWidget::eventFilter(Watched, Event);
    }

    void closeEvent(QCloseEvent* Event) override {
        QWidget::closeEvent(Event);
        if (Application && Application->MainForm() == &form_) QCoreApplication::quit();
    }

private:
    // How long the manager must have left the window alone before it is put
    // back, and how many times it is tried: a manager may ignore a request
    // while it holds a drag (xfwm4, KWin), so it is asked again until it takes.
    static constexpr int PutBackDelayMs = 150;
    static constexpr int PutBackTries = 40;

    // Maximised (or full screen) by the state the manager sets, or by what it
    // does: one that does not set the state (weston's X11 manager) still fills
    // the screen's work area with the window.
    bool Stretched() const {
        if (windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)) return true;
        const QScreen* where = screen();
        if (!where) return false;
        const QRect area = where->availableGeometry();
        const QRect outer = frameGeometry();
        return outer.width() >= area.width() - 2 && outer.height() >= area.height() - 2;
    }

    // A plain QWidget is a "filler" to a screen reader; the form is the
    // application's window, which readers announce by its title.
    QAccessibleInterface* MakeAccessible() override { return new QAccessibleWidget(this, QAccessible::Window); }

    void Watch() {
        watching_ = true;
        placed_ = geometry().topLeft();
    }

    // Places are the client area's: a manager that does not say how wide its
    // frame is (fluxbox) still puts the client where it was asked to.
    QRect Wanted() const { return QRect(placed_.value_or(geometry().topLeft()), held_); }

    // What the X server has, in the widget's pixels; Qt's own idea elsewhere.
    QRect Actual() const {
        const std::optional<QRect> server = ServerGeometry(*this);
        if (!server) return geometry();
        const qreal ratio = devicePixelRatioF();
        return QRect(qRound(server->x() / ratio), qRound(server->y() / ratio), qRound(server->width() / ratio),
                     qRound(server->height() / ratio));
    }

    // A size or place the manager gave. A new place with the held size (the
    // window moved by its title) is taken once the manager has let go: a
    // border drag may move the window before it resizes it (openbox). A size
    // that is not the held one puts size and place back, and what is seen
    // until then (our own requests among it) is no new place.
    void Changed() {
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

    void PutBack() {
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

    TForm& form_;
    QSize held_;
    std::optional<QPoint> placed_;    // where the client is to be while not maximised
    std::optional<QPoint> moved_to_;  // a place it was moved to, to be taken
    QTimer putback_;
    bool watching_ = false;  // from when the window is first shown
    bool restoring_ = false;
    int tries_ = 0;
};

TForm::TForm(TComponent* Owner, std::string_view Resource, const THandlers& Handlers)
    : TForm(Owner, FormResource(Resource), Handlers) {}

TForm::TForm(TComponent* Owner, const TFormSource& Source, const THandlers& Handlers)
    : TComponent(Owner), window_(std::make_unique<TWindow>(*this)) {
    Build(Source, Handlers);
}

TForm::~TForm() {
    // Controls before the window they sit on, the last made first.
    while (!controls_.empty()) controls_.pop_back();
}

TRadioGroup& TForm::RadioGroupNamedBy(TLabel& Label) {
    for (const auto& group : radio_groups_)
        if (&group->Label() == &Label) return *group;
    return *radio_groups_.emplace_back(std::make_unique<TRadioGroup>(*window_, Label));
}

std::string TForm::Caption() const { return FromQt(window_->windowTitle(), font_.Charset); }
void TForm::SetCaption(const std::string& Caption) { window_->setWindowTitle(ToQt(Caption, font_.Charset)); }
int TForm::ClientWidth() const { return window_->width(); }
int TForm::ClientHeight() const { return window_->height(); }

int TForm::Scaled(int DesignPixels) const {
    if (shown_text_height_ == design_text_height_) return DesignPixels;
    return static_cast<int>(std::lround(static_cast<double>(DesignPixels) * shown_text_height_ / design_text_height_));
}

void TForm::Show() { window_->show(); }
void TForm::Close() { window_->close(); }
bool TForm::Visible() const { return window_->isVisible(); }

TForm::TUpdate::TUpdate(TForm& Form) : form_(Form) { ++form_.updates_; }

TForm::TUpdate::~TUpdate() {
    if (--form_.updates_ > 0) return;
    Guarded([&] {
        for (const auto& control : form_.controls_) control->EndUpdate();
    });
}

TControl* TForm::FindControl(std::string_view Name) const {
    for (const auto& control : controls_)
        if (control->Name() == Name) return control.get();
    return nullptr;
}

namespace {

std::vector<TControl*> InTabOrder(const std::vector<std::unique_ptr<TControl>>& Controls) {
    std::vector<TControl*> ordered;
    for (const auto& control : Controls) ordered.push_back(control.get());
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const TControl* a, const TControl* b) { return a->TabOrder() < b->TabOrder(); });
    return ordered;
}

}  // namespace

std::vector<TControl*> TForm::TabStops() const {
    std::vector<TControl*> stops;
    for (TControl* control : InTabOrder(controls_))
        if (control->TabStop() && control->Enabled() && TWidgets::Of(*control).focusPolicy() != Qt::NoFocus)
            stops.push_back(control);
    return stops;
}

void TForm::ArrangeTabOrder() {
    QWidget* previous = nullptr;
    for (TControl* control : InTabOrder(controls_)) {
        QWidget& widget = TWidgets::Of(*control);
        if (widget.focusPolicy() == Qt::NoFocus) continue;
        if (previous) QWidget::setTabOrder(previous, &widget);
        previous = &widget;
    }
}

void TForm::HoldClientSize(int Width, int Height) { window_->HoldSize({Width, Height}); }

QWidget& TWidgets::Of(const TForm& Form) { return *Form.window_; }

void TForm::Centre() {
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const QSize outer = window_->frameGeometry().size();
    window_->move(screen.x() + std::max(0, (screen.width() - outer.width()) / 2),
                  screen.y() + std::max(0, (screen.height() - outer.height()) / 2));
}
