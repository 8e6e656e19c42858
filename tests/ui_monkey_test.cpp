// A monkey on the real window: random keys and clicks from fixed seeds, with
// the window's invariants checked after every step. A failure names its seed
// and step, so it can be replayed.
#include "gui_testing.h"
#include "model/generator.h"
#include "toolkit/application.h"
#include "ui/Unit1.h"
#include "window_fixture.h"

#include <QMessageBox>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

constexpr int StepsPerSeed = 1000;

class Monkey : public TWindowTest, public testing::WithParamInterface<unsigned> {
protected:
    void SetUp() override {
        TWindowTest::SetUp();
        // Error boxes are part of the game: note each and press OK.
        QObject::connect(&dismiss_, &QTimer::timeout, [this] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                ++boxes_;
                box->accept();
            }
        });
        dismiss_.start(1);
    }
    void TearDown() override {
        dismiss_.stop();
        TWindowTest::TearDown();
    }

    struct TExpected {
        std::string Listing;
        bool Refused = false;
    };

    // What "Go!" must do, read off the fields as they are now.
    TExpected Expected() const {
        const std::string start = form->Edit1->Text(), polynomial = form->Edit2->Text(), seed = form->Edit3->Text();
        if (start.size() < 8 || polynomial.size() < 8 || seed.size() < 8) return {TraceHeader, true};
        const TCompareType type = form->RadioButton2->Checked()   ? ctLessOrEqual
                                  : form->RadioButton3->Checked() ? ctLessThan
                                                                  : ctEqualTo;
        std::string text = TraceHeader;
        for (const TTraceRow& row : RunGenerator(BinStrToInt(start), BinStrToInt(polynomial), BinStrToInt(seed), type,
                                                 form->UpDown1->Position()))
            text += "\n" + FormatTraceRow(row);
        return {text, false};
    }

    int boxes_ = 0;

private:
    QTimer dismiss_;
};

TEST_P(Monkey, KeepsTheWindowsInvariants) {
    std::mt19937 random(GetParam());
    const auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
    const Qt::Key keys[] = {Qt::Key_Tab,  Qt::Key_Backtab, Qt::Key_Space, Qt::Key_Return, Qt::Key_Up,
                            Qt::Key_Down, Qt::Key_Left,    Qt::Key_Right, Qt::Key_Backspace, Qt::Key_Delete,
                            Qt::Key_Home, Qt::Key_End,     Qt::Key_Enter};
    const QKeySequence::StandardKey edits[] = {QKeySequence::SelectAll, QKeySequence::Copy, QKeySequence::Cut,
                                               QKeySequence::Paste, QKeySequence::Undo};
    const char typed[] = "0000111101 x7\"-";
    int runs = 0, refusals = 0;

    for (int step = 0; step < StepsPerSeed; ++step) {
        SCOPED_TRACE(testing::Message() << "seed " << GetParam() << ", step " << step);
        QWidget* const focus = QApplication::focusWidget() ? QApplication::focusWidget() : &form->Widget();
        const bool button_focused = focus == &form->Button1->Widget();
        const TExpected expected = Expected();
        const int boxes_before = boxes_;
        bool went = false;

        switch (pick(7)) {
        case 0: {  // a click anywhere on a control
            const TControl& control = *form->Controls()[static_cast<std::size_t>(pick(static_cast<int>(form->Controls().size())))];
            const QPoint at(pick(std::max(1, control.Width())), pick(std::max(1, control.Height())));
            QWidget* target = control.Widget().childAt(at) ? control.Widget().childAt(at) : &control.Widget();
            QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier, target->mapFrom(&control.Widget(), at));
            went = &control == form->Button1;
            break;
        }
        case 1: {
            const Qt::Key key = keys[pick(std::size(keys))];
            QTest::keyClick(focus, key, key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
            went = button_focused && (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter);
            break;
        }
        case 2:
            QTest::keyClick(focus, typed[pick(static_cast<int>(sizeof typed) - 1)]);
            break;
        case 3:
            QTest::keySequence(focus, edits[pick(std::size(edits))]);
            break;
        case 4:
            QTest::mouseClick(form->UpDown1->Widget().findChild<QToolButton*>(pick(2) ? "up" : "down"), Qt::LeftButton);
            break;
        case 5: {  // a whole field typed afresh, as people mostly do
            TEdit* fields[] = {form->Edit1, form->Edit2, form->Edit3, form->Edit4};
            TEdit& field = *fields[pick(4)];
            Click(field);
            QTest::keySequence(&field.Widget(), QKeySequence::SelectAll);
            std::string text;
            if (&field == form->Edit4) text = std::to_string(pick(300));
            else
                for (int i = 0; i < 8; ++i) text += "01x"[pick(10) == 0 ? 2 : pick(2)];
            QTest::keyClicks(&field.Widget(), QString::fromStdString(text));
            break;
        }
        default:
            Click(*form->Button1);
            went = true;
        }
        QApplication::processEvents();

        int checked = 0;
        for (const TRadioButton* radio : {form->RadioButton1, form->RadioButton2, form->RadioButton3}) checked += radio->Checked();
        ASSERT_EQ(checked, 1) << "exactly one compare type";
        ASSERT_EQ(form->Edit1->Enabled(), form->CheckBox1->Checked());
        if (!form->CheckBox1->Checked()) {
            ASSERT_EQ(form->Edit1->Text(), form->Edit3->Text()) << "the locked mirror";
        }
        if (went) {
            ASSERT_EQ(form->Memo1->Text(), expected.Listing) << "the listing of the fields' values";
            ASSERT_EQ(boxes_ - boxes_before, expected.Refused ? 1 : 0) << "a refused run says so in a box, a run does not";
            ++(expected.Refused ? refusals : runs);
        }
    }
    RecordProperty("runs", runs);
    RecordProperty("refusals", refusals);
    EXPECT_GT(runs, 0) << "a monkey that never ran the generator proved little";
    EXPECT_GT(refusals, 0) << "nor one that never cut a register short";
}

INSTANTIATE_TEST_SUITE_P(Seeds, Monkey, testing::Values(1U, 2U, 3U, 20261218U));

}  // namespace
