// Labels and the three kinds of button.
#include "toolkit/buttons.h"

#include "control_class.h"
#include "qt_bridge.h"
#include "radio_group.h"
#include "toolkit/form.h"
#include "widgets.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QProxyStyle>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOptionButton>
#include <QStylePainter>

#include <algorithm>

namespace {

// Captions are shown as written: an '&' is a character, never an accelerator.
QString Literal(const std::string& Caption, TFontCharset Charset) { return ToQt(Caption, Charset).replace("&", "&&"); }
// Undoes Literal. Each '&' was doubled there, so every run has an even length and replacing pairs
// from the left gives back the exact text: "R&D" is held as "R&&D" and read as "R&D". It works on
// a copy because QString's replace changes the string in place.
std::string Unliteral(const QString& Caption, TFontCharset Charset) {
    return FromQt(QString(Caption).replace("&&", "&"), Charset);
}

}  // namespace

// --- TLabel ---------------------------------------------------------------------

class TLabel::TView : public QLabel {};

// The view is made before anything else, because the TControl base needs a reference to an
// existing widget and is constructed before the member that will own it.
TLabel::TLabel(TForm& Parent) : TLabel(Parent, std::make_unique<TView>()) {}

// The base is initialised before view_, so *View is read while the pointer still holds the widget,
// and only then is ownership moved.
TLabel::TLabel(TForm& Parent, std::unique_ptr<TView> View) : TControl(Parent, *View), view_(std::move(View)) {
    // QLabel by default centres its text vertically; these captions start at the top of their
    // bounds.
    view_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

// Defined here, where TView is a complete type, as deleting the view requires.
TLabel::~TLabel() = default;

std::string TLabel::Caption() const { return FromQt(view_->text(), Font().Charset); }

void TLabel::SetCaption(const std::string& Caption) {
    // QLabel's default format guesses, and would render a caption containing tags such as "<b>" as
    // markup. The format is set before the text, so the caption is never interpreted that way.
    view_->setTextFormat(Qt::PlainText);
    view_->setText(ToQt(Caption, Font().Charset));
}

// The control is remembered as well as made the buddy, since TRadioButton::SetAccessibleGroup asks
// for it before using the label's buddy for a group. A call here replaces whatever buddy the label
// had; null clears it.
void TLabel::SetFocusControl(TControl* Control) {
    focus_control_ = Control;
    // Qt's buddy is what exports the label-for relation to a screen reader.
    view_->setBuddy(Control ? &TWidgets::Of(*Control) : nullptr);
}

void TLabel::SetAlignment(TAlignment Alignment) {
    const Qt::Alignment horizontal = Alignment == taCenter         ? Qt::AlignHCenter
                                     : Alignment == taRightJustify ? Qt::AlignRight
                                                                   : Qt::AlignLeft;
    // setAlignment replaces both directions at once, so the top has to be given again with each
    // horizontal choice: taCenter becomes AlignHCenter with AlignTop.
    view_->setAlignment(horizontal | Qt::AlignTop);
}

// Fits the label once, to the caption and font it has at this moment. False leaves the size as it
// is.
void TLabel::SetAutoSize(bool AutoSize) {
    if (AutoSize) view_->adjustSize();
}

// The table is built on the first call and kept until the program ends, so the reference stays
// valid. Each entry ties a name used in form descriptions to the setter that applies its value.
const TControlClass& TLabel::Class() {
    static const TControlClass kind = TControlClass::Of<TLabel>(
        "TLabel",
        {
            TextProperty<TLabel>("Caption", &TLabel::SetCaption),
            ChoiceProperty<TLabel, TAlignment>(
                "Alignment", &TLabel::SetAlignment,
                {{"taLeftJustify", taLeftJustify}, {"taRightJustify", taRightJustify}, {"taCenter", taCenter}}),
            BooleanProperty<TLabel>("AutoSize", &TLabel::SetAutoSize),
            LinkProperty<TLabel, TControl>("FocusControl", &TLabel::SetFocusControl, "a control"),
        });
    return kind;
}

QLabel& TWidgets::Of(const TLabel& Label) { return *Label.view_; }

// --- TButton --------------------------------------------------------------------

// Enter clicks the button that has the focus, as Space does.
class TButton::TView : public QPushButton {
protected:
    // Key_Enter is the keypad's key, Key_Return the main one. Returning without calling the base
    // leaves the event accepted, so the key press does not travel on to the parent widget.
    void keyPressEvent(QKeyEvent* Event) override {
        if (Event->key() == Qt::Key_Return || Event->key() == Qt::Key_Enter) {
            click();
            return;
        }
        QPushButton::keyPressEvent(Event);
    }
};

TButton::TButton(TForm& Parent) : TButton(Parent, std::make_unique<TView>()) {}

TButton::TButton(TForm& Parent, std::unique_ptr<TView> View) : TControl(Parent, *View), view_(std::move(View)) {
    // OnClick is read at the time of the click, so a handler assigned after construction is still
    // found. The connection ends with the view, which this button owns.
    QObject::connect(view_.get(), &QPushButton::clicked, [this] { Fire(OnClick); });
}

TButton::~TButton() = default;

std::string TButton::Caption() const { return Unliteral(view_->text(), Font().Charset); }
void TButton::SetCaption(const std::string& Caption) { view_->setText(Literal(Caption, Font().Charset)); }
// Takes the same path as the user's click, through Qt's clicked signal to Fire; a disabled button
// does nothing.
void TButton::Click() { view_->click(); }

const TControlClass& TButton::Class() {
    static const TControlClass kind =
        TControlClass::Of<TButton>("TButton", {
                                                  TextProperty<TButton>("Caption", &TButton::SetCaption),
                                                  EventProperty<TButton>("OnClick", &TButton::OnClick),
                                              });
    return kind;
}

QPushButton& TWidgets::Of(const TButton& Button) { return *Button.view_; }

// --- TRadioButton -----------------------------------------------------------------

class TRadioButton::TView : public QRadioButton {};

TRadioButton::TRadioButton(TForm& Parent) : TRadioButton(Parent, std::make_unique<TView>()) {}

TRadioButton::TRadioButton(TForm& Parent, std::unique_ptr<TView> View)
    : TControl(Parent, *View), view_(std::move(View)) {
    // Checking one button unchecks the other auto-exclusive buttons that share its parent widget.
    view_->setAutoExclusive(true);
    // TabStop() depends on Checked(), so the focus policy must follow each change. Choosing
    // another button toggles two, the old one and the new, and each updates itself.
    QObject::connect(view_.get(), &QRadioButton::toggled, [this] { Guarded([&] { ApplyFocusPolicy(); }); });
    // No toggle announces the initial state. This has to run here, after view_ is set: during the
    // base constructor a virtual call would reach TControl::TabStop(), not the override that reads
    // the view.
    ApplyFocusPolicy();
}

TRadioButton::~TRadioButton() = default;

std::string TRadioButton::Caption() const { return Unliteral(view_->text(), Font().Charset); }
void TRadioButton::SetCaption(const std::string& Caption) { view_->setText(Literal(Caption, Font().Charset)); }
bool TRadioButton::Checked() const { return view_->isChecked(); }
void TRadioButton::SetChecked(bool Checked) { view_->setChecked(Checked); }
// Tab stops at the checked button only, and at none of them while none is checked.
bool TRadioButton::TabStop() const { return TControl::TabStop() && Checked(); }

// Buttons that name the same label get the same group, since the parent makes it on first asking.
// Null leaves the button as it was.
void TRadioButton::SetAccessibleGroup(TLabel* Label) {
    if (!Label) return;
    TRadioGroup& group = Parent().RadioGroupNamedBy(*Label);
    group.Place(*view_, QRect(Left(), Top(), Width(), Height()));
    // The label's buddy names the group, unless it already stands for a field.
    if (!Label->FocusControl()) TWidgets::Of(*Label).setBuddy(&group);
}

const TControlClass& TRadioButton::Class() {
    static const TControlClass kind = TControlClass::Of<TRadioButton>(
        "TRadioButton",
        {
            TextProperty<TRadioButton>("Caption", &TRadioButton::SetCaption),
            BooleanProperty<TRadioButton>("Checked", &TRadioButton::SetChecked),
            LinkProperty<TRadioButton, TLabel>("AccessibleGroup", &TRadioButton::SetAccessibleGroup, "a label"),
        });
    return kind;
}

QRadioButton& TWidgets::Of(const TRadioButton& Button) { return *Button.view_; }

// --- TCheckBox --------------------------------------------------------------------

// The design's box is 13x13; styles draw a larger indicator at their own size
// and the widget cuts off its right and bottom edges. Where it does not fit,
// the indicator is drawn to the box, whole, with the caption after it.
namespace {

// The style's indicator, no larger than the box the design gives it: drawn
// there, and the box's extent to a screen reader (Qt reads the click rect).
class TIndicatorInItsBox : public QProxyStyle {
public:
    // Caps the style's size but never raises it: a 16 pixel indicator in a control 13 high gets
    // height 13, while one of 12 stays 12. Without a widget there is no box to measure against.
    int pixelMetric(PixelMetric Metric, const QStyleOption* Option, const QWidget* Widget) const override {
        const int metric = QProxyStyle::pixelMetric(Metric, Option, Widget);
        if (!Widget) return metric;
        if (Metric == PM_IndicatorWidth) return std::min(metric, Widget->width());
        if (Metric == PM_IndicatorHeight) return std::min(metric, Widget->height());
        return metric;
    }
};

}  // namespace

class TCheckBox::TView : public QCheckBox {
public:
    TView() {
        auto* style = new TIndicatorInItsBox;
        // setStyle does not take ownership; as the view's child, the style is deleted with it.
        style->setParent(this);
        setStyle(style);
    }

protected:
    void paintEvent(QPaintEvent* Event) override {
        QStyleOptionButton option;
        initStyleOption(&option);
        const QRect indicator = style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, this);
        // Qt's own painting serves whenever the indicator lies wholly inside. A 13x13 indicator
        // placed at x = 2 in a 13x13 control does not, and is drawn below at x = 0 instead.
        if (rect().contains(indicator)) return QCheckBox::paintEvent(Event);
        // The smallest of the four lengths keeps the indicator square and inside the control in
        // both directions.
        const int side = std::min({indicator.width(), indicator.height(), width(), height()});
        QStylePainter painter(this);
        QStyleOptionButton box = option;
        // Centred vertically: with height 17 and side 13 it starts at y = 2.
        box.rect = QRect(0, (height() - side) / 2, side, side);
        painter.drawPrimitive(QStyle::PE_IndicatorCheckBox, box);
        if (!option.text.isEmpty()) {
            QStyleOptionButton caption = option;
            const int gap = style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, &option, this);
            // Only the left edge moves. With side 13 and gap 6, a control 100 wide leaves the
            // caption 81 pixels, from x = 19.
            caption.rect = rect().adjusted(side + gap, 0, 0, 0);
            painter.drawControl(QStyle::CE_CheckBoxLabel, caption);
        }
    }

    // The whole control takes the click, the indicator now filling it.
    bool hitButton(const QPoint& Position) const override { return rect().contains(Position); }
};

TCheckBox::TCheckBox(TForm& Parent) : TCheckBox(Parent, std::make_unique<TView>()) {}

// OnClick follows the check state, not the mouse, so a change made by SetChecked fires it too, and
// setting the state it already has does not. The toggled signal would miss the step from grayed to
// checked, as Qt counts both as checked.
TCheckBox::TCheckBox(TForm& Parent, std::unique_ptr<TView> View) : TControl(Parent, *View), view_(std::move(View)) {
    // checkStateChanged replaced stateChanged in Qt 6.7; Debian 12 has 6.4.
#if QT_VERSION >= QT_VERSION_CHECK(6, 7, 0)
    QObject::connect(view_.get(), &QCheckBox::checkStateChanged, [this] { Fire(OnClick); });
#else
    QObject::connect(view_.get(), &QCheckBox::stateChanged, [this] { Fire(OnClick); });
#endif
}

TCheckBox::~TCheckBox() = default;

std::string TCheckBox::Caption() const { return Unliteral(view_->text(), Font().Charset); }
void TCheckBox::SetCaption(const std::string& Caption) { view_->setText(Literal(Caption, Font().Charset)); }
// Grayed reads as false here, whereas Qt's isChecked() would return true for it.
bool TCheckBox::Checked() const { return view_->checkState() == Qt::Checked; }
void TCheckBox::SetChecked(bool Checked) { view_->setChecked(Checked); }
// When allowed, the user's clicks go from unchecked to grayed to checked and round again.
void TCheckBox::SetAllowGrayed(bool AllowGrayed) { view_->setTristate(AllowGrayed); }

// The old link is cut before the new one is made, so at most one control is named, even when the
// same one is set twice. The earlier control must still exist at that point, because its widget is
// looked up; null just removes the link.
void TCheckBox::SetAccessibleControls(TControl* Control) {
    // Qt's accessibility names as controlled what is connected to a check
    // box's toggled signal: a connection that does nothing says it.
    if (accessible_controls_)
        QObject::disconnect(view_.get(), &QAbstractButton::toggled, &TWidgets::Of(*accessible_controls_), nullptr);
    accessible_controls_ = Control;
    // The controlled widget is the connection's context, so Qt drops the connection if that widget
    // is destroyed first.
    if (Control) QObject::connect(view_.get(), &QAbstractButton::toggled, &TWidgets::Of(*Control), [] {});
}

const TControlClass& TCheckBox::Class() {
    static const TControlClass kind = TControlClass::Of<TCheckBox>(
        "TCheckBox",
        {
            TextProperty<TCheckBox>("Caption", &TCheckBox::SetCaption),
            BooleanProperty<TCheckBox>("Checked", &TCheckBox::SetChecked),
            BooleanProperty<TCheckBox>("AllowGrayed", &TCheckBox::SetAllowGrayed),
            LinkProperty<TCheckBox, TControl>("AccessibleControls", &TCheckBox::SetAccessibleControls, "a control"),
            EventProperty<TCheckBox>("OnClick", &TCheckBox::OnClick),
        });
    return kind;
}

QCheckBox& TWidgets::Of(const TCheckBox& Box) { return *Box.view_; }
