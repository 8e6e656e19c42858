/*
 * Keeps a position within a range and mirrors it as text in an associated edit. Arrow buttons, the
 * edit's Up and Down keys and a screen reader all end in SetPosition, which clamps the value,
 * stores it and has ShowPosition write the edit and announce the change. The edit is an input too:
 * Position reads its text back, so a step starts from a number typed by hand. Changes that start
 * in Qt's events run through Guarded, so no exception crosses Qt's frames.
 */
#include "toolkit/updown.h"

#include "accessible_view.h"
#include "control_class.h"
#include "qt_bridge.h"
#include "toolkit/edit.h"
#include "widgets.h"

#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QAccessibleWidget>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QResizeEvent>
#include <QToolButton>
#include <QWidget>

#include <algorithm>
#include <charconv>
#include <climits>
#include <optional>
#include <string_view>

namespace {

// The buddy's Up and Down keys step the up-down.
class TArrowKeys : public QObject {
public:
    explicit TArrowKeys(TUpDown& Owner) : owner_(Owner) {}

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override {
        if (Event->type() != QEvent::KeyPress || !owner_.ArrowKeys()) return QObject::eventFilter(Watched, Event);
        const int key = static_cast<QKeyEvent*>(Event)->key();
        if (key != Qt::Key_Up && key != Qt::Key_Down) return false;
        Guarded([&] { owner_.StepBy(key == Qt::Key_Up ? +1 : -1); });
        // True keeps the key from the edit, even when the step changed nothing because the
        // position was at its limit.
        return true;
    }

private:
    TUpDown& owner_;
};

// A whole number, optionally signed, with nothing else around it.
std::optional<long long> WholeNumber(std::string_view Text) {
    const bool plus = !Text.empty() && Text.front() == '+';
    if (plus) Text.remove_prefix(1);
    // from_chars takes a minus but no plus, so the plus is cut off first; without this check "+-5"
    // would then pass as -5.
    if (Text.empty() || (plus && Text.front() == '-')) return std::nullopt;
    long long number = 0;
    const auto [end, fault] = std::from_chars(Text.data(), Text.data() + Text.size(), number);
    if (fault != std::errc{} || end != Text.data() + Text.size()) return std::nullopt;
    return number;
}

}  // namespace

// Two arrow buttons stacked, repeating while held.
class TUpDown::TView : public QWidget, public TAccessibleView {
public:
    explicit TView(TUpDown& Owner) : owner_(Owner) {
        for (QToolButton* arrow : {&up_, &down_}) {
            arrow->setParent(this);
            arrow->setAutoRepeat(true);
            arrow->setFocusPolicy(Qt::NoFocus);
        }
        up_.setArrowType(Qt::UpArrow);
        down_.setArrowType(Qt::DownArrow);
        up_.setObjectName("up");
        down_.setObjectName("down");
        up_.setAccessibleName("Up");
        down_.setAccessibleName("Down");
        QObject::connect(&up_, &QToolButton::clicked, [&Owner] { Guarded([&] { Owner.StepBy(+1); }); });
        QObject::connect(&down_, &QToolButton::clicked, [&Owner] { Guarded([&] { Owner.StepBy(-1); }); });
    }

protected:
    void resizeEvent(QResizeEvent* Event) override {
        const int half = Event->size().height() / 2;
        up_.setGeometry(0, 0, Event->size().width(), half);
        // The lower arrow takes the odd pixel: a height of 25 gives 12 above and 13 below, leaving
        // no gap.
        down_.setGeometry(0, half, Event->size().width(), Event->size().height() - half);
    }

private:
    class TAccessible;
    QAccessibleInterface* MakeAccessible() override;

    TUpDown& owner_;
    QToolButton up_;
    QToolButton down_;
};

// To a screen reader a spin button with the up-down's value and range, which
// controls its buddy: the arrows alone would say nothing of the number.
class TUpDown::TView::TAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit TAccessible(TView& View) : QAccessibleWidget(&View, QAccessible::SpinBox), view_(View) {}

    void* interface_cast(QAccessible::InterfaceType Type) override {
        // Qt finds the value interface only through this cast; without it a reader would get the
        // role but no number.
        if (Type == QAccessible::ValueInterface) return static_cast<QAccessibleValueInterface*>(this);
        return QAccessibleWidget::interface_cast(Type);
    }

    // Goes through Position, so a number just typed into the buddy is what the reader hears.
    QVariant currentValue() const override { return view_.owner_.Position(); }
    void setCurrentValue(const QVariant& Value) override {
        bool whole = false;
        const int position = Value.toInt(&whole);
        // A value that does not convert to an int is ignored; one outside the range is clamped by
        // SetPosition.
        if (whole) Guarded([&] { view_.owner_.SetPosition(position); });
    }
    // The bounds may be set in either order, so the smaller one is reported as the minimum.
    QVariant minimumValue() const override { return std::min(view_.owner_.Min(), view_.owner_.Max()); }
    QVariant maximumValue() const override { return std::max(view_.owner_.Min(), view_.owner_.Max()); }
    QVariant minimumStepSize() const override { return view_.owner_.Increment(); }

    QList<QPair<QAccessibleInterface*, QAccessible::Relation>> relations(QAccessible::Relation Match) const override {
        auto related = QAccessibleWidget::relations(Match);
        if ((Match & QAccessible::Controlled) && view_.owner_.Associate())
            if (QAccessibleInterface* buddy =
                    QAccessible::queryAccessibleInterface(&TWidgets::Of(*view_.owner_.Associate())))
                related.append({buddy, QAccessible::Controlled});
        return related;
    }

private:
    TView& view_;
};

QAccessibleInterface* TUpDown::TView::MakeAccessible() { return new TAccessible(*this); }

// The view is made before the control's base exists, so its constructor may only store the
// reference and capture it, not call the control.
TUpDown::TUpDown(TForm& Parent) : TUpDown(Parent, std::make_unique<TView>(*this)) {}

// The base is initialised before view_, so it binds to the widget while View still holds it; the
// move passes on ownership and leaves the widget where it is.
TUpDown::TUpDown(TForm& Parent, std::unique_ptr<TView> View) : TControl(Parent, *View), view_(std::move(View)) {}

// Qt forgets an event filter that is destroyed, whichever of the two goes first.
TUpDown::~TUpDown() = default;

void TUpDown::SetAssociate(TEdit* Associate) {
    // The old buddy must lose the filter before the pointer is replaced, or its arrow keys would
    // go on stepping this control.
    if (associate_ && key_watch_) TWidgets::Of(*associate_).removeEventFilter(key_watch_.get());
    associate_ = Associate;
    if (!associate_) return;
    // One filter serves every later buddy, and is made only when the first is linked.
    if (!key_watch_) key_watch_ = std::make_unique<TArrowKeys>(*this);
    TWidgets::Of(*associate_).installEventFilter(key_watch_.get());
    ShowPosition();
}

void TUpDown::SetMin(short Min) {
    min_ = Min;
    // Clamps the stored position to the new bound and rewrites the buddy's text from it.
    SetPosition(position_);
}

void TUpDown::SetMax(short Max) {
    max_ = Max;
    SetPosition(position_);
}

// Reading may change position_: with a range of 0 to 100 and 7 stored, the text "42" makes it 42,
// while "", "abc" or "250" leaves 7. The text itself is not corrected here.
short TUpDown::Position() {
    if (associate_) {
        const auto number = WholeNumber(associate_->Text());
        if (number && *number >= min_ && *number <= max_) position_ = static_cast<short>(*number);
    }
    return position_;
}

void TUpDown::SetPosition(int Position) {
    // std::clamp needs its lower bound first, and Min can exceed Max while the two are being set
    // one after the other, so they are sorted here. The result lies between two shorts, so the
    // cast loses nothing.
    position_ = static_cast<short>(std::clamp<int>(Position, std::min(min_, max_), std::max(min_, max_)));
    ShowPosition();
}

void TUpDown::StepBy(int Steps) {
    const long long from = Position();
    long long to = from + static_cast<long long>(Steps) * increment_;
    // From 9 in a range of 0 to 10 with an increment of 3, a step up gives 12: with wrap it lands
    // on 0, not on 1, and without wrap SetPosition stops it at 10.
    if (wrap_ && to > max_) to = min_;
    if (wrap_ && to < min_) to = max_;
    SetPosition(static_cast<int>(std::clamp<long long>(to, SHRT_MIN, SHRT_MAX)));
}

void TUpDown::ShowPosition() {
    // Plain decimal text, which WholeNumber can read back in the next call of Position.
    if (associate_) associate_->SetText(std::to_string(position_));
    // The event is built only while some assistive tool is listening.
    if (QAccessible::isActive()) {
        QAccessibleValueChangeEvent changed(view_.get(), position_);
        QAccessible::updateAccessibility(&changed);
    }
}

const TControlClass& TUpDown::Class() {
    static const TControlClass kind = TControlClass::Of<TUpDown>(
        "TUpDown", {
                       WholeProperty<TUpDown, short>("Min", &TUpDown::SetMin, SHRT_MIN, SHRT_MAX),
                       WholeProperty<TUpDown, short>("Max", &TUpDown::SetMax, SHRT_MIN, SHRT_MAX),
                       WholeProperty<TUpDown, short>("Increment", &TUpDown::SetIncrement, 1, SHRT_MAX),
                       BooleanProperty<TUpDown>("Wrap", &TUpDown::SetWrap),
                       BooleanProperty<TUpDown>("ArrowKeys", &TUpDown::SetArrowKeys),
                       // Its buddy may come later in the description; its position shows
                       // in the buddy, so it waits for the link and for the range.
                       LinkProperty<TUpDown, TEdit>("Associate", &TUpDown::SetAssociate, "an edit"),
                       LaterWholeProperty<TUpDown>("Position", &TUpDown::SetPosition, SHRT_MIN, SHRT_MAX),
                   });
    return kind;
}

QWidget& TWidgets::Of(const TUpDown& UpDown) { return *UpDown.view_; }
