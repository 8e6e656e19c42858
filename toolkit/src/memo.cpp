#include "toolkit/memo.h"

#include "code_page.h"
#include "control_class.h"
#include "qt_bridge.h"
#include "toolkit/form.h"
#include "widgets.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

// What is typed, pasted, dropped or composed shows as the single-byte text
// will hold it: a character outside the code page becomes '?', as in a field.
class TMemo::TView : public QPlainTextEdit {
public:
    TView() {
        setTabChangesFocus(true);  // Tab leaves the memo, as it leaves every field
        setLineWrapMode(QPlainTextEdit::NoWrap);
        setUndoRedoEnabled(true);
    }

    const TMemo* Owner = nullptr;

protected:
    void keyPressEvent(QKeyEvent* Event) override {
        const QString text = Held(Event->text());
        if (text == Event->text()) return QPlainTextEdit::keyPressEvent(Event);
        QKeyEvent held(Event->type(), Event->key(), Event->modifiers(), text, Event->isAutoRepeat(),
                       static_cast<ushort>(Event->count()));
        QPlainTextEdit::keyPressEvent(&held);
        Event->setAccepted(held.isAccepted());
    }

    void inputMethodEvent(QInputMethodEvent* Event) override {
        const QString text = Held(Event->commitString());
        if (text != Event->commitString())
            Event->setCommitString(text, Event->replacementStart(), Event->replacementLength());
        QPlainTextEdit::inputMethodEvent(Event);
    }

    void insertFromMimeData(const QMimeData* Source) override {
        if (Source->hasText()) insertPlainText(Held(Source->text()));
    }

private:
    QString Held(const QString& Text) const { return Owner ? Representable(Text, Owner->Font().Charset) : Text; }
};

namespace {

// What lines added to `text` make of it: each follows the last line with
// text, after one line break; empty lines at the end give way.
std::string WithLines(std::string text, const std::vector<std::string>& lines) {
    while (!text.empty() && text.back() == '\n') text.pop_back();
    for (const std::string& line : lines) {
        while (!text.empty() && text.back() == '\n') text.pop_back();
        if (!text.empty()) text += '\n';
        text += line;
    }
    return text;
}

}  // namespace

TMemo::TMemo(TForm& Parent) : TMemo(Parent, std::make_unique<TView>()) {}

TMemo::TMemo(TForm& Parent, std::unique_ptr<TView> View) : TControl(Parent, *View), view_(std::move(View)) {
    view_->Owner = this;
}

TMemo::~TMemo() = default;

std::string TMemo::Text() const {
    const std::string shown = FromQt(view_->toPlainText(), Font().Charset);
    return pending_.empty() ? shown : WithLines(shown, pending_);
}

void TMemo::SetText(const std::string& Text) {
    pending_.clear();
    view_->setPlainText(ToQt(Text, Font().Charset));
}

void TMemo::SetWordWrap(bool WordWrap) {
    view_->setLineWrapMode(WordWrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
}

void TMemo::SetScrollBars(TScrollStyle ScrollBars) {
    const bool vertical = ScrollBars == ssVertical || ScrollBars == ssBoth;
    const bool horizontal = ScrollBars == ssHorizontal || ScrollBars == ssBoth;
    view_->setVerticalScrollBarPolicy(vertical ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    view_->setHorizontalScrollBarPolicy(horizontal ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
}

void TMemo::SetReadOnly(bool ReadOnly) { view_->setReadOnly(ReadOnly); }

void TMemoLines::Add(const std::string& Line) {
    memo_.pending_.push_back(Line);
    if (!memo_.Parent().Updating()) memo_.Flush();
}

int TMemoLines::Count() const {
    std::string text = memo_.Text();
    while (!text.empty() && text.back() == '\n') text.pop_back();
    return text.empty() ? 0 : static_cast<int>(std::count(text.begin(), text.end(), '\n')) + 1;
}

void TMemo::Flush() {
    if (pending_.empty()) return;
    QTextDocument& document = *view_->document();
    // Through a cursor of its own, so the view neither moves nor scrolls.
    QTextCursor cursor(&document);
    cursor.movePosition(QTextCursor::End);
    // Trailing empty lines give way: each line follows the last one with text.
    while (cursor.block().text().isEmpty() && cursor.blockNumber() > 0) {
        cursor.deletePreviousChar();
        cursor.movePosition(QTextCursor::End);
    }
    const bool text_before = !cursor.block().text().isEmpty();
    // The lines as WithLines joins them, after the text already there.
    std::string appended = WithLines(text_before ? std::string("x") : std::string(), pending_);
    if (text_before) appended.erase(0, 1);
    pending_.clear();
    cursor.insertText(ToQt(appended, Font().Charset));
}

const TControlClass& TMemo::Class() {
    static const TControlClass kind = TControlClass::Of<TMemo>(
        "TMemo",
        {
            TextProperty<TMemo>("Lines", &TMemo::SetText),
            BooleanProperty<TMemo>("WordWrap", &TMemo::SetWordWrap),
            BooleanProperty<TMemo>("ReadOnly", &TMemo::SetReadOnly),
            ChoiceProperty<TMemo, TScrollStyle>(
                "ScrollBars", &TMemo::SetScrollBars,
                {{"ssNone", ssNone}, {"ssHorizontal", ssHorizontal}, {"ssVertical", ssVertical}, {"ssBoth", ssBoth}}),
        });
    return kind;
}

QPlainTextEdit& TWidgets::Of(const TMemo& Memo) { return *Memo.view_; }
