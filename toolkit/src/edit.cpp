#include "toolkit/edit.h"

#include "control_class.h"
#include "qt_bridge.h"
#include "widgets.h"

#include <QEvent>
#include <QFocusEvent>
#include <QLineEdit>
#include <QValidator>

// Qt's own length limit would cut texts the program writes too, so the limit
// is a validator that only the user's edits pass through.
class TEdit::TView : public QLineEdit {
public:
    TView() { setValidator(&limit_); }

    int MaxLength = 0;
    bool ProgramWriting = false;
    const TControl* Owner = nullptr;  // whose font's character set the text is in
    QString Accepted;                 // the text as of the last change

protected:
    // A disabled field takes no typing, which a screen reader hears as its
    // being read-only.
    void changeEvent(QEvent* Event) override {
        QLineEdit::changeEvent(Event);
        if (Event->type() == QEvent::EnabledChange) setReadOnly(!isEnabled());
    }

    // Entering the field by any way but the mouse selects its whole text; the
    // window coming back to the front is no entering, unless it is the first.
    void focusInEvent(QFocusEvent* Event) override {
        QLineEdit::focusInEvent(Event);
        const Qt::FocusReason reason = Event->reason();
        if (reason == Qt::OtherFocusReason || reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
            reason == Qt::ShortcutFocusReason || (reason == Qt::ActiveWindowFocusReason && !entered_before_))
            selectAll();
        entered_before_ = true;
    }

private:
    bool entered_before_ = false;

    class TLimit : public QValidator {
    public:
        explicit TLimit(TView& Field) : field_(Field) {}
        // Qt calls this; nothing may unwind through it.
        State validate(QString& Input, int& Cursor) const override {
            State state = Invalid;
            Guarded([&] { state = Checked(Input, Cursor); });
            return state;
        }

    private:
        State Checked(QString& Input, int& Cursor) const {
            if (field_.ProgramWriting) return Acceptable;
            // What is typed or pasted shows as the single-byte text will hold it.
            if (field_.Owner) Input = Representable(Input, field_.Owner->Font().Charset, &Cursor);
            if (field_.MaxLength <= 0) return Acceptable;
            // A text the program made longer than the limit may still shrink.
            const qsizetype allowed = std::max<qsizetype>(field_.MaxLength, field_.Accepted.size());
            const qsizetype excess = Input.size() - allowed;
            if (excess <= 0) return Acceptable;
            // Keep what fits of an insertion, which ends at the cursor.
            const qsizetype from = std::max<qsizetype>(0, Cursor - excess);
            QString fitted = Input;
            fitted.remove(from, Cursor - from);
            if (fitted.size() > allowed || fitted == field_.Accepted) return Invalid;
            Input = fitted;
            Cursor = static_cast<int>(from);
            return Acceptable;
        }

        TView& field_;
    };
    TLimit limit_{*this};
};

TEdit::TEdit(TForm& Parent) : TEdit(Parent, std::make_unique<TView>()) {}

TEdit::TEdit(TForm& Parent, std::unique_ptr<TView> View) : TControl(Parent, *View), view_(std::move(View)) {
    view_->Owner = this;
    QObject::connect(view_.get(), &QLineEdit::textChanged, [this](const QString& Text) {
        Guarded([&] { view_->Accepted = Text; });
        Fire(OnChange);
    });
}

TEdit::~TEdit() = default;

std::string TEdit::Text() const { return FromQt(view_->text(), Font().Charset); }

// Decoding is one to one, so equal texts are equal bytes.
void TEdit::SetText(const std::string& Text) {
    const QString text = ToQt(Text, Font().Charset);
    if (text == view_->text()) return;
    view_->ProgramWriting = true;
    view_->setText(text);
    view_->ProgramWriting = false;
}

int TEdit::MaxLength() const { return view_->MaxLength; }
void TEdit::SetMaxLength(int MaxLength) { view_->MaxLength = std::max(0, MaxLength); }

const TControlClass& TEdit::Class() {
    static const TControlClass kind =
        TControlClass::Of<TEdit>("TEdit", {
                                              TextProperty<TEdit>("Text", &TEdit::SetText),
                                              WholeProperty<TEdit>("MaxLength", &TEdit::SetMaxLength, 0, 32767),
                                              EventProperty<TEdit>("OnChange", &TEdit::OnChange),
                                          });
    return kind;
}

QLineEdit& TWidgets::Of(const TEdit& Edit) { return *Edit.view_; }
