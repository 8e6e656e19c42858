#include "toolkit/controls.h"

#include "qt_bridge.h"

#include <QFocusEvent>
#include <QLineEdit>
#include <QValidator>

// Qt's own length limit would cut texts the program writes too, so the limit
// is a validator that only the user's edits pass through.
class TEdit::TField : public QLineEdit {
public:
    TField() { setValidator(&limit_); }

    int MaxLength = 0;
    bool ProgramWriting = false;
    const TControl* Owner = nullptr;  // whose font's character set the text is in
    QString Accepted;  // the text as of the last change

protected:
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
        explicit TLimit(TField& Field) : field_(Field) {}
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

        TField& field_;
    };
    TLimit limit_{*this};
};

TEdit::TEdit(TForm& Parent) : TControl(Parent, std::make_unique<TField>()) {
    Field().Owner = this;
    QObject::connect(&Field(), &QLineEdit::textChanged, [this](const QString& Text) {
        Guarded([&] { Field().Accepted = Text; });
        Fire(OnChange);
    });
}

TEdit::~TEdit() = default;

TEdit::TField& TEdit::Field() const { return static_cast<TField&>(Widget()); }

std::string TEdit::Text() const { return FromQt(Field().text(), Font().Charset); }

// Decoding is one to one, so equal texts are equal bytes.
void TEdit::SetText(const std::string& Text) {
    const QString text = ToQt(Text, Font().Charset);
    if (text == Field().text()) return;
    Field().ProgramWriting = true;
    Field().setText(text);
    Field().ProgramWriting = false;
}

int TEdit::MaxLength() const { return Field().MaxLength; }
void TEdit::SetMaxLength(int MaxLength) { Field().MaxLength = std::max(0, MaxLength); }
