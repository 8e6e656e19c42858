// Every control behaviour the window relies on, driven by real key and mouse events.
#include "gui_testing.h"
#include "test_form.h"
#include "toolkit/src/widgets.h"

#include <QAccessible>
#include <QCheckBox>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

namespace {

// Drives the test form's controls with synthetic key, mouse, clipboard and input-method events,
// then compares what the program reads through the toolkit's objects with what the Qt widget
// underneath holds. The fixture builds and shows a new form for each test, so texts, positions and
// event counters start from the form's description. TWidgets::Of leads from a control to its
// widget: user actions go in there, and the handlers' counters show which of them reached the
// program. The clipboard outlives a test, so a test that pastes fills it first. The radio group
// test builds its own form from a description written inline.
class Controls : public testing::Test {
protected:
    // Keyboard focus needs an active window, so the form is shown before the test body runs. The
    // tab test relies on this: it expects Edit1 to be focused without asking for it.
    void SetUp() override { ShowActive(form); }
    TTestForm form{nullptr};
};

// Gives the live Qt field, not a copy. Text set through it goes past TEdit::SetText, while keys
// and clipboard actions sent to it count as the user's.
QLineEdit& Field(const TEdit& Edit) { return TWidgets::Of(Edit); }

// Keys that carry any character, as an input method delivers them; a pair of
// surrogates is one key. (QTest's key clicks know ASCII only.)
void TypeCharacters(QWidget& Widget, const QString& Text) {
    // The header has no increment because the step varies: the body moves on by one unit or by
    // two.
    for (qsizetype at = 0; at < Text.size();) {
        // A high surrogate takes the next unit with it, and one at the very end goes alone, so
        // mid() stays inside the text. "a", an emoji and "b" are four units but go out as three
        // keys of 1, 2 and 1 units.
        const qsizetype units = Text[at].isHighSurrogate() && at + 1 < Text.size() ? 2 : 1;
        // With Key_unknown the character travels in the event's text alone, so no editing key or
        // shortcut can match it.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, Text.mid(at, units));
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, Text.mid(at, units));
        // sendEvent returns after the widget has handled the event and does not take ownership,
        // which is why both events can live on the stack. It also reaches the widget whether or
        // not that has the focus.
        QApplication::sendEvent(&Widget, &press);
        QApplication::sendEvent(&Widget, &release);
        at += units;
    }
}

// The counters are read after the form is both built and shown, so showing it has to be silent
// too.
TEST_F(Controls, BuildingTheFormFiresNoEvent) {
    EXPECT_EQ(form.Edit1Changes, 0);
    EXPECT_EQ(form.Count->Text(), "16") << "the up-down wrote its position into its buddy";
    EXPECT_EQ(form.CountChanges, 0) << "...before the buddy's OnChange was bound";
    EXPECT_TRUE(form.CheckStatesSeen.empty());
    EXPECT_EQ(form.ButtonClicks, 0);
}

TEST_F(Controls, EditFiresOnChangeOnlyWhenTheProgramWritesADifferentText) {
    // The description gives Edit1 the text "00000001", so this first write changes nothing.
    form.Edit1->SetText("00000001");
    EXPECT_EQ(form.Edit1Changes, 0) << "same text, byte for byte";
    form.Edit1->SetText("00000010");
    EXPECT_EQ(form.Edit1Changes, 1);
    EXPECT_EQ(form.Edit1->Text(), "00000010");
    // Emptying the field is a change like another: the count goes from 1 to 2.
    form.Edit1->SetText("");
    EXPECT_EQ(form.Edit1Changes, 2);
}

// One user action on the live field. The expected value is the whole text afterwards, not the part
// that changed.
struct UserEdit {
    const char* name;
    std::function<void(QLineEdit&)> act;
    std::string expected;
};

TEST_F(Controls, EditFiresOnChangeOnceForEveryUserChange) {
    // Each step starts from the text the one before left.
    const UserEdit edits[] = {
        {"typing",
         [](QLineEdit& f) {
             // Moves the cursor to the end and drops a selection. Were the whole text still
             // selected, Backspace would empty the field instead of taking the last character.
             f.end(false);
             QTest::keyClick(&f, Qt::Key_Backspace);
         },
         "0000000"},
        {"typing", [](QLineEdit& f) { QTest::keyClick(&f, Qt::Key_X); }, "0000000x"},
        {"deleting",
         [](QLineEdit& f) {
             f.home(false);
             QTest::keyClick(&f, Qt::Key_Delete);
         },
         "000000x"},
        {"cutting",
         [](QLineEdit& f) {
             f.home(false);
             // Marks two characters, so the cut removes "00" in one go and must still fire once,
             // not once for each character.
             f.cursorForward(true, 2);
             QTest::keySequence(&f, QKeySequence::Cut);
         },
         "0000x"},
        {"pasting",
         [](QLineEdit& f) {
             // Replaces the "00" that the cut before left on the clipboard. Five characters plus
             // two make seven, below the limit of eight, so the limit plays no part here.
             QApplication::clipboard()->setText("77");
             f.home(false);
             QTest::keySequence(&f, QKeySequence::Paste);
         },
         "770000x"},
        {"undoing", [](QLineEdit& f) { QTest::keySequence(&f, QKeySequence::Undo); }, "0000x"},
    };
    form.Edit1->SetFocus();
    for (const UserEdit& edit : edits) {
        SCOPED_TRACE(edit.name);
        // The counter runs on through the whole table, so each step is judged by the difference it
        // makes.
        const int before = form.Edit1Changes;
        edit.act(Field(*form.Edit1));
        EXPECT_EQ(form.Edit1->Text(), edit.expected);
        EXPECT_EQ(form.Edit1Changes - before, 1);
    }
}

// Edit1's limit is 8. It applies to what the user enters; SetText may go past it, as the ten
// characters written first show.
TEST_F(Controls, LengthLimitBindsTypingAndPastingButNotTheProgram) {
    form.Edit1->SetText("0123456789");
    EXPECT_EQ(form.Edit1->Text(), "0123456789") << "the program's text is never cut";

    form.Edit1->SetText("00000000");
    form.Edit1->SetFocus();
    // Puts the cursor after the eighth character with nothing selected. With a selection the keys
    // would replace text and be accepted.
    Field(*form.Edit1).end(false);
    const int before = form.Edit1Changes;
    QTest::keyClicks(&Field(*form.Edit1), "11");
    EXPECT_EQ(form.Edit1->Text(), "00000000");
    EXPECT_EQ(form.Edit1Changes, before) << "a refused key changes nothing";

    // Two deletions leave six characters and so room for two: of "12345" the paste keeps "12".
    QTest::keyClick(&Field(*form.Edit1), Qt::Key_Backspace);
    QTest::keyClick(&Field(*form.Edit1), Qt::Key_Backspace);
    QApplication::clipboard()->setText("12345");
    QTest::keySequence(&Field(*form.Edit1), QKeySequence::Paste);
    EXPECT_EQ(form.Edit1->Text(), "00000012") << "a paste keeps what fits";

    // Selected text counts as free room, since the paste replaces it: all eight places are open,
    // and eight of the eleven characters go in.
    QTest::keySequence(&Field(*form.Edit1), QKeySequence::SelectAll);
    QApplication::clipboard()->setText("abcdefghijk");
    QTest::keySequence(&Field(*form.Edit1), QKeySequence::Paste);
    EXPECT_EQ(form.Edit1->Text(), "abcdefgh");

    // Typing over a selection at the limit is no growth.
    Field(*form.Edit1).setSelection(0, 1);
    QTest::keyClick(&Field(*form.Edit1), Qt::Key_Z);
    EXPECT_EQ(form.Edit1->Text(), "zbcdefgh");
    EXPECT_EQ(form.Edit1->MaxLength(), 8);
}

TEST_F(Controls, AnyCharacterCanBeTyped) {
    form.Free->SetFocus();
    QTest::keyClicks(&Field(*form.Free), "0 x7-!");
    EXPECT_EQ(form.Free->Text(), "0 x7-!");
}

// A field's single-byte text is in its font's code page: Edit1's is Cyrillic
// (Windows-1251), Free's the default (Windows-1252). What it shows is what
// Text() returns, whatever is typed or pasted.
TEST_F(Controls, TypedCharactersReadBackAsTheFieldShowsThem) {
    // Typed and shown are Unicode, as the widget holds them; bytes is the same shown text in the
    // field's code page, as the program reads it.
    const struct {
        TEdit* edit;
        QString typed;
        QString shown;
        std::string bytes;
    } cases[] = {
        {form.Edit1, QString::fromUtf8("\xD0\x96x"), QString::fromUtf8("\xD0\x96x"), "\xC6x"},  // Ж in 1251
        {form.Free, QString::fromUtf8("\xD0\x96\xC3\xA9"), QString::fromUtf8("?\xC3\xA9"),
         "?\xE9"},  // Ж outside 1252, é inside
        {form.Free, QString::fromUtf8("\xE2\x82\xAC"), QString::fromUtf8("\xE2\x82\xAC"), "\x80"},  // € is 0x80 in 1252
        {form.Edit1,
         QString::fromUtf8("a\xF0\x9F\x98\x80"
                           "b"),
         "a?b", "a?b"},  // one character, two UTF-16 units
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        c.edit->SetText("");
        c.edit->SetFocus();
        TypeCharacters(Field(*c.edit), c.typed);
        EXPECT_EQ(Field(*c.edit).text(), c.shown);
        EXPECT_EQ(c.edit->Text(), c.bytes);
        // Pasted, the same.
        c.edit->SetText("");
        // Pasting brings the text in as a whole instead of key by key, so the replacement by '?'
        // has to work on this path as well.
        QApplication::clipboard()->setText(c.typed);
        QTest::keySequence(&Field(*c.edit), QKeySequence::Paste);
        EXPECT_EQ(Field(*c.edit).text(), c.shown);
        // Its own text written back is the same bytes: nothing fires.
        const int before = form.Edit1Changes;
        // Where a character was replaced, the field already holds the '?' itself, so "a?b" is
        // written over "a?b" and counts as no change.
        c.edit->SetText(c.edit->Text());
        EXPECT_EQ(form.Edit1Changes, before);
    }
}

// The memo follows the fields' rule: typed, pasted or composed, a character
// outside its code page shows as the '?' that Text() returns.
TEST_F(Controls, TheMemoShowsWhatItReadsBack) {
    QPlainTextEdit& memo = TWidgets::Of(*form.Memo1);
    // Four characters in five UTF-16 units. Only é exists in the memo's code page, so the other
    // three become one '?' apiece, the emoji's two units included.
    const QString typed = QString::fromUtf8("\xD0\x96\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80");  // Жé中😀
    const QString shown = QString::fromUtf8("?\xC3\xA9??");
    // Empties the memo and focuses it again, so that typing, pasting and composing start from the
    // same state.
    const auto fresh = [&] {
        form.Memo1->SetText("");
        form.Memo1->SetFocus();
    };
    fresh();
    TypeCharacters(memo, typed);
    EXPECT_EQ(memo.toPlainText(), shown);
    EXPECT_EQ(form.Memo1->Text(), "?\xE9??");

    fresh();
    QApplication::clipboard()->setText(typed);
    QTest::keySequence(&memo, QKeySequence::Paste);
    EXPECT_EQ(memo.toPlainText(), shown);

    fresh();
    // An input method commits its text in one event with no key presses, so a check made on keys
    // alone would miss these characters.
    QInputMethodEvent composed;
    composed.setCommitString(typed);
    QApplication::sendEvent(&memo, &composed);
    EXPECT_EQ(memo.toPlainText(), shown);
    EXPECT_EQ(form.Memo1->Text(), "?\xE9??");
}

TEST_F(Controls, LengthLimitCountsCharactersNotUtf16Units) {
    // Seven characters leave one place of eight. Counted in UTF-16 units the emoji would need two,
    // 7 + 2 = 9, and would be refused.
    form.Edit1->SetText("0000000");
    Field(*form.Edit1).end(false);
    form.Edit1->SetFocus();
    TypeCharacters(Field(*form.Edit1), QString::fromUtf8("\xF0\x9F\x98\x80"));
    EXPECT_EQ(form.Edit1->Text(), "0000000?") << "a surrogate pair is one character, shown as one '?'";
    TypeCharacters(Field(*form.Edit1), QString::fromUtf8("\xF0\x9F\x98\x80"));
    EXPECT_EQ(form.Edit1->Text(), "0000000?") << "full: refused whole, no half pair left behind";
    // Looks at the widget's own text, because the single-byte Text() could not show a leftover
    // half pair for what it is.
    for (const QChar c : Field(*form.Edit1).text()) EXPECT_FALSE(c.isSurrogate());
}

TEST_F(Controls, ProgramWritesAnyBytesAndReadsThemBack) {
    std::string every;
    // The counter is an int because an unsigned char could not reach 256 and the loop would not
    // end. Zero is left out, which makes 255 characters, far over Edit1's limit, yet a program's
    // write is not cut.
    for (int byte = 1; byte < 256; ++byte) every += static_cast<char>(byte);
    for (TEdit* edit : {form.Edit1, form.Free}) {
        edit->SetText(every);
        EXPECT_EQ(edit->Text(), every) << "every byte comes back, undefined ones included";
    }
    // Reading back the same bytes would also succeed with the wrong code page, so one byte is
    // checked as the widget shows it: 0xC6 is Ж in Windows-1251.
    form.Edit1->SetText("\xC6");
    EXPECT_EQ(Field(*form.Edit1).text(), QString::fromUtf8("\xD0\x96"));
}

TEST_F(Controls, DisabledEditIsGreyTakesNoInputAndCanStillBeWritten) {
    QLineEdit& locked = Field(*form.Locked);
    EXPECT_FALSE(form.Locked->Enabled());
    // Compares the palette's disabled and active text colours, so the test holds under different
    // themes without naming a shade.
    EXPECT_NE(locked.palette().color(QPalette::Disabled, QPalette::Text),
              locked.palette().color(QPalette::Active, QPalette::Text));
    // The click and the keys go straight to the disabled widget, so it has to turn them away
    // itself; lack of focus alone would not prove that.
    QTest::mouseClick(&locked, Qt::LeftButton);
    QTest::keyClicks(&locked, "zz");
    EXPECT_EQ(form.Locked->Text(), "locked");
    EXPECT_FALSE(form.Locked->Focused());
    form.Locked->SetText("written");
    EXPECT_EQ(form.Locked->Text(), "written");
    form.Locked->SetEnabled(true);
    EXPECT_TRUE(form.Locked->Enabled());
}

TEST_F(Controls, TabSkipsDisabledControlsAndSelectsTheWholeTextOfAnEdit) {
    // The locked edit has TabOrder 0 but Tab never stops there.
    EXPECT_TRUE(form.Edit1->Focused()) << "the first enabled stop has the focus when shown";
    // The focus the field got when the form was shown selects its text just as arriving by Tab
    // does.
    EXPECT_EQ(Field(*form.Edit1).selectedText(), "00000001");
    form.Free->SetText("abc");
    PressKey(Qt::Key_Tab);
    EXPECT_TRUE(form.Free->Focused());
    EXPECT_EQ(Field(*form.Free).selectedText(), "abc");
    // The first step goes back from Free to Edit1, the second leaves Edit1 backwards, which is
    // where a locked edit with TabOrder 0 would come next.
    PressKey(Qt::Key_Backtab, Qt::ShiftModifier);
    PressKey(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_FALSE(form.Locked->Focused());
}

// Add drops the empty lines at the end of the text and then appends, so "head\n\n\n" becomes
// "head\nrow". Empty lines between others stay, as in "a\n\nb".
TEST_F(Controls, MemoTextReplacesEveryLineAndAddFollowsTheLastLineWithText) {
    const std::pair<std::string, std::string> cases[] = {{"", "row"},
                                                         {"head", "head\nrow"},
                                                         {"head\n", "head\nrow"},
                                                         {"head\n\n\n", "head\nrow"},
                                                         {"a\n\nb", "a\n\nb\nrow"}};
    for (const auto& [before, after] : cases) {
        form.Memo1->SetText(before);
        EXPECT_EQ(form.Memo1->Text(), before);
        form.Memo1->Lines().Add("row");
        EXPECT_EQ(form.Memo1->Text(), after) << '"' << before << '"';
    }
    // Lines added one after another, empty ones among them, before anyone looks.
    const std::tuple<std::string, std::vector<std::string>, std::string> runs[] = {
        {"header", {"r0", "r1", "r2"}, "header\nr0\nr1\nr2"},
        {"a", {"", "b"}, "a\nb"},
        {"a\n\n", {"b", ""}, "a\nb\n"},
        {"", {"", "x", "y"}, "x\ny"}};
    // The rule applies again at each Add. From "a\n\n", adding "b" gives "a\nb", and adding ""
    // then gives "a\nb\n"; a further line would take the place of that empty one.
    for (const auto& [before, lines, after] : runs) {
        form.Memo1->SetText(before);
        // Nothing reads the memo between the additions, so lines still waiting to reach the editor
        // must follow the same rule as lines already there.
        for (const std::string& line : lines) form.Memo1->Lines().Add(line);
        EXPECT_EQ(form.Memo1->Text(), after) << '"' << before << '"';
    }
    form.Memo1->SetText("header");
    form.Memo1->Lines().Add("r0");
    // Counted before the event loop has run: an added line is part of the count at once.
    EXPECT_EQ(form.Memo1->Lines().Count(), 2);
    form.Memo1->Lines().Add("r1");
    QApplication::processEvents();
    EXPECT_EQ(TWidgets::Of(*form.Memo1).toPlainText(), "header\nr0\nr1")
        << "the editor has every line once the event loop turns";
}

TEST_F(Controls, MemoIsEditableWrapsWordsAndScrollsVertically) {
    auto& editor = TWidgets::Of(*form.Memo1);
    EXPECT_EQ(form.Memo1->Text(), "first line");
    form.Memo1->SetFocus();
    // Moves the cursor behind "first line", so the typed text is appended.
    editor.moveCursor(QTextCursor::End);
    QTest::keyClicks(&editor, " typed");
    EXPECT_EQ(form.Memo1->Text(), "first line typed");
    EXPECT_EQ(editor.lineWrapMode(), QPlainTextEdit::WidgetWidth);
    EXPECT_EQ(editor.verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(editor.horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    // QFont tells what was asked for, QFontInfo what the system found for it. Either is enough, as
    // the fonts installed differ between machines.
    EXPECT_TRUE(editor.font().fixedPitch() || QFontInfo(editor.font()).fixedPitch());
}

TEST_F(Controls, RadioButtonsFormOneGroupWhoseCheckedOneAloneIsATabStop) {
    TRadioButton* radios[] = {form.Radio1, form.Radio2, form.Radio3};
    // Radio3 comes twice to show that clicking the checked button leaves it checked rather than
    // clearing it.
    for (TRadioButton* chosen : {form.Radio2, form.Radio3, form.Radio3, form.Radio1}) {
        Click(*chosen);
        int checked = 0;
        for (TRadioButton* radio : radios) {
            // Checked() adds 0 or 1, so the sum is the number of checked buttons and must come to
            // exactly 1.
            checked += radio->Checked();
            EXPECT_EQ(radio->TabStop(), radio == chosen) << radio->Name();
        }
        EXPECT_EQ(checked, 1);
        EXPECT_TRUE(chosen->Checked());
    }
    EXPECT_EQ(form.Radio2->Caption(), "Two & more") << "no accelerator: '&' is a character";
}

TEST_F(Controls, CheckBoxClickAndSpaceFireOnClickWithTheNewState) {
    Click(*form.Check1);
    form.Check1->SetFocus();
    PressKey(Qt::Key_Space);
    Click(*form.Check1);
    // Three toggles from an unchecked box. The exact list proves both that the handler already
    // sees the new state and that it ran once for each toggle.
    EXPECT_EQ(form.CheckStatesSeen, (std::vector<bool>{true, false, true}));
    EXPECT_EQ(TWidgets::Of(*form.Check1).checkState(), Qt::Checked) << "two states only: never grey";
}

TEST_F(Controls, ButtonClicksOnMouseSpaceAndEnter) {
    Click(*form.Button1);
    EXPECT_EQ(form.ButtonClicks, 1);
    form.Button1->SetFocus();
    // Return and the keypad's Enter are different keys to Qt, so both are pressed. With Space and
    // the mouse click before them that makes four.
    for (const Qt::Key key : {Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter}) PressKey(key);
    EXPECT_EQ(form.ButtonClicks, 4);
    EXPECT_EQ(form.Button1->Caption(), "Go!");
}

// Finds an arrow by its object name, "up" or "down". The result of findChild is dereferenced
// unchecked, so another name would be a null dereference, not a failed expectation.
QToolButton& Arrow(const TUpDown& UpDown, const char* Which) {
    return *TWidgets::Of(UpDown).findChild<QToolButton*>(Which);
}

TEST_F(Controls, UpDownStepsByOneWithinItsRangeAndWritesTheBuddy) {
    EXPECT_EQ(form.Spin->Position(), 16);
    QTest::mouseClick(&Arrow(*form.Spin, "up"), Qt::LeftButton);
    EXPECT_EQ(form.Count->Text(), "17");
    QTest::mouseClick(&Arrow(*form.Spin, "down"), Qt::LeftButton);
    QTest::mouseClick(&Arrow(*form.Spin, "down"), Qt::LeftButton);
    EXPECT_EQ(form.Count->Text(), "15");
    form.Count->SetFocus();
    // The key goes to the focused buddy, not to the up-down: arrow keys pressed in the edit step
    // the position, here from 15 back to 16.
    PressKey(Qt::Key_Up);
    EXPECT_EQ(form.Count->Text(), "16");
    PressKey(Qt::Key_Down);
    EXPECT_EQ(form.Spin->Position(), 15);

    // 256 and 0 are the ends of this up-down's range; a step past either leaves the position where
    // it is.
    form.Spin->SetPosition(256);
    QTest::mouseClick(&Arrow(*form.Spin, "up"), Qt::LeftButton);
    EXPECT_EQ(form.Count->Text(), "256") << "no wrap at the top";
    form.Spin->SetPosition(0);
    PressKey(Qt::Key_Down);
    EXPECT_EQ(form.Count->Text(), "0") << "no wrap at the bottom";
}

// The whole 16-bit range with the largest step: no step can overflow, whatever
// the position and the wrap.
TEST_F(Controls, UpDownStepsAtTheEndsOfSixteenBitsWithoutOverflow) {
    form.Spin->SetMin(SHRT_MIN);
    form.Spin->SetMax(SHRT_MAX);
    form.Spin->SetIncrement(SHRT_MAX);
    for (const bool wrap : {false, true}) {
        form.Spin->SetWrap(wrap);
        form.Spin->SetPosition(SHRT_MAX);
        // 32767 + 32767 is 65534, and cut to 16 bits that would be -2. The step must instead stop
        // at the end it passed or, with wrap on, land on the opposite end.
        form.Spin->StepBy(+1);
        EXPECT_EQ(form.Spin->Position(), wrap ? SHRT_MIN : SHRT_MAX);
        form.Spin->SetPosition(SHRT_MIN);
        form.Spin->StepBy(-1);
        EXPECT_EQ(form.Spin->Position(), wrap ? SHRT_MAX : SHRT_MIN);
    }
    // Wrap is still on from the loop's second pass, yet a position set directly is clamped:
    // wrapping is for steps.
    form.Spin->SetPosition(100000);
    EXPECT_EQ(form.Spin->Position(), SHRT_MAX) << "a wider position is clamped";
}

TEST_F(Controls, UpDownArrowRepeatsWhileHeld) {
    QToolButton& up = Arrow(*form.Spin, "up");
    QTest::mousePress(&up, Qt::LeftButton);
    // Waits out the button's own delay and six repeats. From 16, a result above 18 needs three
    // steps; the margin allows for timers that run late on a busy machine.
    QTest::qWait(up.autoRepeatDelay() + 6 * up.autoRepeatInterval());
    QTest::mouseRelease(&up, Qt::LeftButton);
    EXPECT_GT(form.Spin->Position(), 18);
}

// The rows depend on their order, because a refused text leaves the position of the last accepted
// one. "300" lies outside 0 to 256 and keeps 200; "1e2" and " 7" are refused whole, not read as 1
// or 7, and keep the 5 from "+5".
TEST_F(Controls, UpDownPositionRereadsTheBuddyAndKeepsTheLastOnGarbage) {
    const std::pair<std::string, int> cases[] = {{"200", 200}, {"300", 200}, {"abc", 200}, {"", 200},
                                                 {"-1", 200},  {"0", 0},     {"256", 256}, {"257", 256},
                                                 {"+5", 5},    {"1e2", 5},   {" 7", 5},    {"99999999999999999999", 5}};
    for (const auto& [text, position] : cases) {
        form.Count->SetText(text);
        // Position() is called before the buddy's text is checked, so this also shows that
        // rereading does not write back into the buddy.
        EXPECT_EQ(form.Spin->Position(), position) << '"' << text << '"';
        EXPECT_EQ(form.Count->Text(), text) << "the buddy keeps showing what was typed";
    }
    // An arrow steps from the position in force.
    form.Count->SetText("abc");
    // The position in force is still 5, from "+5" in the table, so the step writes "6" over "abc".
    QTest::mouseClick(&Arrow(*form.Spin, "up"), Qt::LeftButton);
    EXPECT_EQ(form.Count->Text(), "6");
}

TEST_F(Controls, UpDownIsNeverATabStop) {
    for (const TControl* stop : form.TabStops()) EXPECT_NE(stop, form.Spin);
    // The form's list of stops and Qt's own focus policy are separate things; NoFocus also keeps a
    // click from taking the focus away from the buddy.
    EXPECT_EQ(TWidgets::Of(*form.Spin).focusPolicy(), Qt::NoFocus);
}

TEST_F(Controls, TabVisitsTheEnabledStopsByTabOrder) {
    std::vector<std::string> visited;
    TWidgets::Of(*form.Edit1).setFocus(Qt::TabFocusReason);
    // Seven stops and one more round to see the focus return to Edit1. The name is noted before
    // Tab is pressed, so Edit1 comes first. Radio2 and Radio3 are missing because an unchecked
    // radio button is no stop.
    for (int i = 0; i < 8; ++i) {
        for (const auto& control : form.Controls())
            if (control->Focused()) visited.push_back(control->Name());
        PressKey(Qt::Key_Tab);
    }
    EXPECT_EQ(visited,
              (std::vector<std::string>{"Edit1", "Free", "Radio1", "Check1", "Button1", "Count", "Memo1", "Edit1"}));
}

TEST_F(Controls, TextsAreSingleByte) {
    form.Free->SetText("caf\xE9");
    EXPECT_EQ(Field(*form.Free).text(), QString::fromUtf8("café"));
    // Written straight into the widget, past the handling of typed and pasted text, so here the
    // conversion in Text() itself has to supply the '?'.
    Field(*form.Free).setText(QString::fromUtf8("Ж1"));
    EXPECT_EQ(form.Free->Text(), "?1") << "what one byte cannot hold reads as '?'";
}

// Buttons a label names as a group: drawn and placed as on the form, checked
// as one group apart from the form's other buttons, and to a screen reader a
// group that the label names, holding them.
TEST(RadioGroup, GathersTheButtonsALabelNamesAndLeavesTheirPlaces) {
    TTestApplication application;
    // Writes the description of one radio button. The last argument is inserted as it stands, so
    // it must consist of whole property lines with their indent and line break.
    const auto radio = [](const char* name, int left, int top, const char* more) {
        return std::string("  ") + name + ": TRadioButton {\n    Left: " + std::to_string(left) +
               "\n    Top: " + std::to_string(top) + "\n    Width: 100\n    Height: 17\n    Caption: \"" + name +
               "\"\n" + more + "  }\n";
    };
    // A and B name the label Kind although it is described after them, so the order of description
    // must not matter. A and C both start checked, which works because C belongs to no named
    // group.
    const std::string text = "G: TGrouped {\n  ClientWidth: 300\n  ClientHeight: 200\n" +
                             radio("A", 10, 20, "    Checked: true\n    AccessibleGroup: Kind\n") +
                             radio("B", 10, 40, "    AccessibleGroup: Kind\n") +
                             radio("C", 150, 20, "    Checked: true\n") +
                             "  Kind: TLabel {\n    Left: 10\n    Top: 4\n    Width: 80\n    Height: 13\n"
                             "    Caption: \"Kind\"\n  }\n}\n";
    TForm form(nullptr, TFormSource{"TGROUPED", text}, {});
    auto* a = form.Component<TRadioButton>("A");
    auto* b = form.Component<TRadioButton>("B");
    auto* c = form.Component<TRadioButton>("C");
    ShowActive(form);
    const QWidget& window = TWidgets::Of(form);
    // Measures from the window whatever widgets lie between, so a button held by a group can be
    // compared with one placed directly on the form.
    const auto shown_at = [&](const TControl& control) { return TWidgets::Of(control).mapTo(&window, QPoint()); };

    // Numbers in the description are scaled when the form is built, while SetBounds further down
    // takes final ones: 30 and 90 come back unchanged.
    EXPECT_EQ(QPoint(b->Left(), b->Top()), QPoint(form.Scaled(10), form.Scaled(40)));
    EXPECT_EQ(shown_at(*b), QPoint(form.Scaled(10), form.Scaled(40)));
    b->SetBounds(30, 90, 100, 17);
    EXPECT_EQ(QPoint(b->Left(), b->Top()), QPoint(30, 90)) << "moved within the group";
    EXPECT_EQ(shown_at(*b), QPoint(30, 90));
    EXPECT_EQ(shown_at(*a), QPoint(form.Scaled(10), form.Scaled(20))) << "the other member stays";

    QTest::mouseClick(&TWidgets::Of(*b), Qt::LeftButton, Qt::NoModifier, QPoint(6, 8));  // on its indicator
    // A was checked by the description, so the click has to move the mark from A to B and leave
    // C's alone.
    EXPECT_TRUE(b->Checked());
    EXPECT_FALSE(a->Checked());
    EXPECT_TRUE(c->Checked()) << "a button outside the group is a group of its own";

    QAccessibleInterface* group = QAccessible::queryAccessibleInterface(&TWidgets::Of(*a))->parent();
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->role(), QAccessible::Grouping);
    EXPECT_EQ(group->text(QAccessible::Name), "Kind");
    // A and B. Neither C nor the label that names the group is among its children.
    EXPECT_EQ(group->childCount(), 2);
    QAccessibleInterface* label = QAccessible::queryAccessibleInterface(&TWidgets::Of(*form.Component<TLabel>("Kind")));
    const auto labelled = label->relations(QAccessible::Labelled);
    // The relations come as pairs of an object and the kind of relation, so the group is looked
    // for among the first halves.
    EXPECT_TRUE(std::any_of(labelled.begin(), labelled.end(), [&](const auto& r) { return r.first == group; }))
        << "the label is label-for the group";
    EXPECT_EQ(QAccessible::queryAccessibleInterface(&TWidgets::Of(*a))->text(QAccessible::Name), "A")
        << "each button keeps its own name";
}

}  // namespace
