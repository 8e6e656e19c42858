#include "toolkit/controls.h"

#include "qt_bridge.h"
#include "toolkit/form.h"

#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace {

QPlainTextEdit& Editor(const TControl& Memo) { return static_cast<QPlainTextEdit&>(Memo.Widget()); }

std::unique_ptr<QPlainTextEdit> MakeEditor() {
    auto editor = std::make_unique<QPlainTextEdit>();
    editor->setTabChangesFocus(true);  // Tab leaves the memo, as it leaves every field
    editor->setLineWrapMode(QPlainTextEdit::NoWrap);
    editor->setUndoRedoEnabled(true);
    return editor;
}

}  // namespace

TMemo::TMemo(TForm& Parent) : TControl(Parent, MakeEditor()) {}

std::string TMemo::Text() const {
    Flush();
    return FromQt(Editor(*this).toPlainText(), Font().Charset);
}

void TMemo::SetText(const std::string& Text) {
    pending_.clear();
    Editor(*this).setPlainText(ToQt(Text, Font().Charset));
}

void TMemo::SetWordWrap(bool WordWrap) {
    Editor(*this).setLineWrapMode(WordWrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
}

void TMemo::SetScrollBars(TScrollStyle ScrollBars) {
    const bool vertical = ScrollBars == ssVertical || ScrollBars == ssBoth;
    const bool horizontal = ScrollBars == ssHorizontal || ScrollBars == ssBoth;
    Editor(*this).setVerticalScrollBarPolicy(vertical ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    Editor(*this).setHorizontalScrollBarPolicy(horizontal ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
}

void TMemo::SetReadOnly(bool ReadOnly) { Editor(*this).setReadOnly(ReadOnly); }

void TMemoLines::Add(const std::string& Line) {
    memo_.pending_.push_back(Line);
    if (!memo_.Parent().Updating()) memo_.Flush();
}

int TMemoLines::Count() const {
    memo_.Flush();
    const QTextDocument& document = *Editor(memo_).document();
    int count = document.blockCount();
    while (count > 0 && document.findBlockByNumber(count - 1).text().isEmpty()) --count;
    return count;
}

void TMemo::Flush() const {
    if (pending_.empty()) return;
    QTextDocument& document = *Editor(*this).document();
    // Through a cursor of its own, so the view neither moves nor scrolls.
    QTextCursor cursor(&document);
    cursor.movePosition(QTextCursor::End);
    // Trailing empty lines give way: each line follows the last one with text.
    while (cursor.block().text().isEmpty() && cursor.blockNumber() > 0) {
        cursor.deletePreviousChar();
        cursor.movePosition(QTextCursor::End);
    }
    std::string appended;
    bool text_before = !cursor.block().text().isEmpty();
    for (const std::string& line : pending_) {
        while (!appended.empty() && appended.back() == '\n') appended.pop_back();
        text_before = text_before || !appended.empty();
        if (text_before) appended += '\n';
        appended += line;
    }
    pending_.clear();
    cursor.insertText(ToQt(appended, Font().Charset));
}
