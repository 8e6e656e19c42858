// Labels and the three kinds of button.
#include "toolkit/controls.h"

#include "qt_bridge.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace {

template <class TWidget>
TWidget& As(const TControl& Control) {
    return static_cast<TWidget&>(Control.Widget());
}

// Captions are shown as written: an '&' is a character, never an accelerator.
QString Literal(const std::string& Caption, TFontCharset Charset) { return ToQt(Caption, Charset).replace("&", "&&"); }
std::string Unliteral(const QString& Caption, TFontCharset Charset) {
    return FromQt(QString(Caption).replace("&&", "&"), Charset);
}

// Enter clicks the button that has the focus, as Space does.
class TPushButton : public QPushButton {
protected:
    void keyPressEvent(QKeyEvent* Event) override {
        if (Event->key() == Qt::Key_Return || Event->key() == Qt::Key_Enter) {
            click();
            return;
        }
        QPushButton::keyPressEvent(Event);
    }
};

}  // namespace

TLabel::TLabel(TForm& Parent) : TControl(Parent, std::make_unique<QLabel>()) {
    As<QLabel>(*this).setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

std::string TLabel::Caption() const { return FromQt(As<QLabel>(*this).text(), Font().Charset); }

void TLabel::SetCaption(const std::string& Caption) {
    As<QLabel>(*this).setTextFormat(Qt::PlainText);
    As<QLabel>(*this).setText(ToQt(Caption, Font().Charset));
}

void TLabel::SetFocusControl(TControl* Control) {
    focus_control_ = Control;
    // Qt's buddy is what exports the label-for relation to a screen reader.
    As<QLabel>(*this).setBuddy(Control ? &Control->Widget() : nullptr);
}

void TLabel::SetAlignment(TAlignment Alignment) {
    const Qt::Alignment horizontal = Alignment == taCenter         ? Qt::AlignHCenter
                                     : Alignment == taRightJustify ? Qt::AlignRight
                                                                   : Qt::AlignLeft;
    As<QLabel>(*this).setAlignment(horizontal | Qt::AlignTop);
}

void TLabel::SetAutoSize(bool AutoSize) {
    if (AutoSize) Widget().adjustSize();
}

TButton::TButton(TForm& Parent) : TControl(Parent, std::make_unique<TPushButton>()) {
    QObject::connect(&As<QPushButton>(*this), &QPushButton::clicked, [this] { Fire(OnClick); });
}

std::string TButton::Caption() const { return Unliteral(As<QPushButton>(*this).text(), Font().Charset); }
void TButton::SetCaption(const std::string& Caption) {
    As<QPushButton>(*this).setText(Literal(Caption, Font().Charset));
}
void TButton::Click() { As<QPushButton>(*this).click(); }

TRadioButton::TRadioButton(TForm& Parent) : TControl(Parent, std::make_unique<QRadioButton>()) {
    As<QRadioButton>(*this).setAutoExclusive(true);
    QObject::connect(&As<QRadioButton>(*this), &QRadioButton::toggled, [this] { Guarded([&] { ApplyFocusPolicy(); }); });
    ApplyFocusPolicy();
}

std::string TRadioButton::Caption() const { return Unliteral(As<QRadioButton>(*this).text(), Font().Charset); }
void TRadioButton::SetCaption(const std::string& Caption) {
    As<QRadioButton>(*this).setText(Literal(Caption, Font().Charset));
}
bool TRadioButton::Checked() const { return As<QRadioButton>(*this).isChecked(); }
void TRadioButton::SetChecked(bool Checked) { As<QRadioButton>(*this).setChecked(Checked); }
bool TRadioButton::TabStop() const { return TControl::TabStop() && Checked(); }

TCheckBox::TCheckBox(TForm& Parent) : TControl(Parent, std::make_unique<QCheckBox>()) {
    // checkStateChanged replaced stateChanged in Qt 6.7; Debian 12 has 6.4.
#if QT_VERSION >= QT_VERSION_CHECK(6, 7, 0)
    QObject::connect(&As<QCheckBox>(*this), &QCheckBox::checkStateChanged, [this] { Fire(OnClick); });
#else
    QObject::connect(&As<QCheckBox>(*this), &QCheckBox::stateChanged, [this] { Fire(OnClick); });
#endif
}

std::string TCheckBox::Caption() const { return Unliteral(As<QCheckBox>(*this).text(), Font().Charset); }
void TCheckBox::SetCaption(const std::string& Caption) {
    As<QCheckBox>(*this).setText(Literal(Caption, Font().Charset));
}
bool TCheckBox::Checked() const { return As<QCheckBox>(*this).checkState() == Qt::Checked; }
void TCheckBox::SetChecked(bool Checked) { As<QCheckBox>(*this).setChecked(Checked); }
void TCheckBox::SetAllowGrayed(bool AllowGrayed) { As<QCheckBox>(*this).setTristate(AllowGrayed); }
