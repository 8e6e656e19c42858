// A monkey on the real window: random keys and clicks from fixed seeds, with
// the window checked after every step against the monkey's own account of
// what it did: the up-down's position as the arrows, the Up/Down keys and the
// last run that found a number set it; the shift register field locked to the
// seed or, unlocked, left alone by it; every "Go!" the model's listing of the
// fields or one error box with the right text. A failure names its seed and
// step, so it can be replayed.
//   KAVREL_MONKEY_SEEDS=N  also runs seeds 1 to N (Monkey.ManySeeds)
#include "gui_testing.h"
#include "model/codec.h"
#include "model/generator.h"
#include "toolkit/application.h"
#include "toolkit/src/widgets.h"
#include "ui/Unit1.h"
#include "window_fixture.h"

#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <charconv>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

constexpr int StepsPerSeed = 1000;

// The count field as the up-down reads it: an optional sign and digits only,
// taken when within 0..256.
std::optional<int> CountIn(const std::string& text) {
    std::size_t at = 0;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
    if (at == text.size()) return std::nullopt;
    long long value = 0;
    for (std::size_t i = at; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') return std::nullopt;
        value = std::min(value * 10 + (text[i] - '0'), 100000LL);
    }
    if (text[0] == '-') value = -value;
    if (value < 0 || value > 256) return std::nullopt;
    return static_cast<int>(value);
}

class Monkey : public TWindowTest {
protected:
    void SetUp() override {
        TWindowTest::SetUp();
        // Error boxes are part of the game: keep each one's text and press OK.
        QObject::connect(&dismiss_, &QTimer::timeout, [this] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                boxes_.push_back(box->text().toStdString());
                box->accept();
            }
        });
        dismiss_.start(1);
    }
    void TearDown() override {
        dismiss_.stop();
        TWindowTest::TearDown();
    }

    void Play(unsigned seed);

private:
    struct TExpected {
        std::string Listing;
        std::optional<std::string> Box;
    };

    // What "Go!" must do, read off the fields and the monkey's own position.
    TExpected ExpectedRun(int count) const {
        const struct {
            TEdit* Field;
            const char* Name;
        } registers[] = {// Locked, the shift register field mirrors the seed: a short one is the seed's, as typed.
                         {form->Edit1, form->Edit1->Enabled() ? "Shift Register" : "Seed Register"},
                         {form->Edit2, "Polynomial Register"},
                         {form->Edit3, "Seed Register"}};
        for (const auto& r : registers) {
            const std::size_t length = r.Field->Text().size();
            if (length < 8)
                return {TraceHeader, std::string(r.Name) + " holds " + std::to_string(length) +
                                         (length == 1 ? " character" : " characters") +
                                         "; a register needs 8 characters of 0 and 1."};
        }
        const TCompareType type = form->RadioButton2->Checked()   ? ctLessOrEqual
                                  : form->RadioButton3->Checked() ? ctLessThan
                                                                  : ctEqualTo;
        std::string text = TraceHeader;
        for (const TTraceRow& row : RunGenerator(BinStrToInt(form->Edit1->Text()), BinStrToInt(form->Edit2->Text()),
                                                 BinStrToInt(form->Edit3->Text()), type, count))
            text += "\n" + FormatTraceRow(row);
        return {text, std::nullopt};
    }

    // The up-down re-reads its field, as it was, before it steps or runs.
    void ReadCount(const std::string& field) {
        if (const auto count = CountIn(field)) position_ = *count;
    }
    void StepCount(const std::string& field, int by) {
        ReadCount(field);
        position_ = std::clamp(position_ + by, 0, 256);
    }

    void TypeInto(TEdit& field, const std::string& text) {
        Click(field);
        QTest::keySequence(&TWidgets::Of(field), QKeySequence::SelectAll);
        if (text.empty()) QTest::keyClick(&TWidgets::Of(field), Qt::Key_Delete);
        else QTest::keyClicks(&TWidgets::Of(field), QString::fromStdString(text));
    }

    int position_ = 16;
    std::vector<std::string> boxes_;
    QTimer dismiss_;
};

void Monkey::Play(unsigned seed) {
    std::mt19937 random(seed);
    const auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
    const Qt::Key keys[] = {Qt::Key_Tab,  Qt::Key_Backtab, Qt::Key_Space, Qt::Key_Return,    Qt::Key_Up,
                            Qt::Key_Down, Qt::Key_Left,    Qt::Key_Right, Qt::Key_Backspace, Qt::Key_Delete,
                            Qt::Key_Home, Qt::Key_End,     Qt::Key_Enter};
    const QKeySequence::StandardKey edits[] = {QKeySequence::SelectAll, QKeySequence::Copy, QKeySequence::Cut,
                                               QKeySequence::Paste, QKeySequence::Undo};
    const char typed[] = "0000111101 x7\"-+";
    TEdit* const fields[] = {form->Edit1, form->Edit2, form->Edit3, form->Edit4};
    int runs = 0, refusals = 0;

    for (int step = 0; step < StepsPerSeed; ++step) {
        SCOPED_TRACE(testing::Message() << "seed " << seed << ", step " << step);
        QWidget* const focus = QApplication::focusWidget() ? QApplication::focusWidget() : &TWidgets::Of(*form);
        const bool count_focused = focus == &TWidgets::Of(*form->Edit4);
        const bool unlocked_before = form->CheckBox1->Checked();
        const std::string start_before = form->Edit1->Text();
        const std::string count_before = form->Edit4->Text();
        bool start_touched = focus == &TWidgets::Of(*form->Edit1);  // keys there may change it
        bool went = false;
        std::optional<int> stepped;

        // Every seed runs once with every register whole and is once refused.
        const int action = step == StepsPerSeed / 2 ? 100 : step == StepsPerSeed - 1 ? 101 : pick(7);
        switch (action) {
            case 0: {  // a click anywhere on a control
                const TControl& control =
                    *form->Controls()[static_cast<std::size_t>(pick(static_cast<int>(form->Controls().size())))];
                const QPoint at(pick(std::max(1, control.Width())), pick(std::max(1, control.Height())));
                QWidget* target =
                    TWidgets::Of(control).childAt(at) ? TWidgets::Of(control).childAt(at) : &TWidgets::Of(control);
                const bool arrow = qobject_cast<QToolButton*>(target) != nullptr;
                QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier, target->mapFrom(&TWidgets::Of(control), at));
                if (arrow) stepped = target->objectName() == "up" ? +1 : -1;
                went = &control == form->Button1;
                break;
            }
            case 1: {
                const Qt::Key key = keys[pick(std::size(keys))];
                QTest::keyClick(focus, key, key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
                went = focus == &TWidgets::Of(*form->Button1) &&
                       (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter);
                if (count_focused && (key == Qt::Key_Up || key == Qt::Key_Down)) stepped = key == Qt::Key_Up ? +1 : -1;
                break;
            }
            case 2: QTest::keyClick(focus, typed[pick(static_cast<int>(sizeof typed) - 1)]); break;
            case 3: QTest::keySequence(focus, edits[pick(std::size(edits))]); break;
            case 4: {
                const bool up = pick(2) != 0;
                QTest::mouseClick(TWidgets::Of(*form->UpDown1).findChild<QToolButton*>(up ? "up" : "down"),
                                  Qt::LeftButton);
                stepped = up ? +1 : -1;
                break;
            }
            case 5: {  // a whole field typed afresh, as people mostly do
                TEdit& field = *fields[pick(4)];
                std::string text;
                if (&field == form->Edit4) text = std::to_string(pick(300));
                else
                    for (int i = 0; i < 8; ++i) text += "01x"[pick(10) == 0 ? 2 : pick(2)];
                TypeInto(field, text);
                start_touched = start_touched || &field == form->Edit1;
                break;
            }
            case 100: {  // one register cut short
                TEdit& field = *fields[pick(3)];
                TypeInto(field, std::string(static_cast<std::size_t>(pick(8)), '1'));
                start_touched = start_touched || &field == form->Edit1;
                Click(*form->Button1);
                went = true;
                break;
            }
            case 101:  // every register whole
                for (TEdit* field : {form->Edit2, form->Edit3}) TypeInto(*field, "10111000");
                if (form->Edit1->Enabled()) TypeInto(*form->Edit1, "01000000");
                start_touched = true;
                Click(*form->Button1);
                went = true;
                break;
            default: Click(*form->Button1); went = true;
        }
        QApplication::processEvents();
        start_touched = start_touched || QApplication::focusWidget() == &TWidgets::Of(*form->Edit1);

        int checked = 0;
        for (const TRadioButton* radio : {form->RadioButton1, form->RadioButton2, form->RadioButton3})
            checked += radio->Checked();
        ASSERT_EQ(checked, 1) << "exactly one compare type";
        const bool unlocked = form->CheckBox1->Checked();
        ASSERT_EQ(form->Edit1->Enabled(), unlocked);
        if (!unlocked || unlocked != unlocked_before) {
            ASSERT_EQ(form->Edit1->Text(), form->Edit3->Text()) << "locked, or just switched: the seed's text";
        } else if (!start_touched) {
            ASSERT_EQ(form->Edit1->Text(), start_before) << "unlocked, the field does not follow the seed";
        }
        if (stepped) {
            StepCount(count_before, *stepped);
            ASSERT_EQ(form->Edit4->Text(), std::to_string(position_))
                << "an arrow shows the new count, from \"" << count_before << "\"";
        }
        if (went) {
            // A refused run stops before it reads the count.
            TExpected expected = ExpectedRun(position_);
            if (!expected.Box) {
                ReadCount(count_before);
                expected = ExpectedRun(position_);
            }
            // The run happened inside the click; the fields are as they were then.
            ASSERT_EQ(form->Memo1->Text(), expected.Listing) << "the listing of the fields' values";
            if (expected.Box) {
                ASSERT_EQ(boxes_.size(), 1u) << "a refused run says so in one box";
                ASSERT_EQ(boxes_.front(), *expected.Box);
                ++refusals;
            } else {
                ASSERT_TRUE(boxes_.empty()) << "a run shows no box";
                ++runs;
            }
        } else {
            ASSERT_TRUE(boxes_.empty()) << "only a run shows a box";
        }
        boxes_.clear();
    }
    EXPECT_GE(runs, 1);
    EXPECT_GE(refusals, 1);
}

class MonkeySeeds : public Monkey, public testing::WithParamInterface<unsigned> {};

TEST_P(MonkeySeeds, KeepsTheWindowsInvariants) { Play(GetParam()); }

INSTANTIATE_TEST_SUITE_P(Seeds, MonkeySeeds, testing::Values(1U, 2U, 3U, 1977U, 20261218U));

// How many seeds KAVREL_MONKEY_SEEDS asks for: digits only, 1 or more. A
// count mistyped would otherwise run no seed and pass.
std::optional<unsigned> SeedCount(std::string_view Text) {
    unsigned count = 0;
    const auto [end, error] = std::from_chars(Text.data(), Text.data() + Text.size(), count);
    if (Text.empty() || error != std::errc() || end != Text.data() + Text.size() || count == 0) return std::nullopt;
    return count;
}

TEST(MonkeySeedCount, IsAWholeNumberOfSeedsOrRefused) {
    const std::pair<const char*, std::optional<unsigned>> cases[] = {
        {"5", 5U},
        {"200", 200U},
        {"abc", std::nullopt},
        {"12abc", std::nullopt},
        {"-3", std::nullopt},
        {"+3", std::nullopt},
        {" 5", std::nullopt},
        {"5 ", std::nullopt},
        {"0", std::nullopt},
        {"1e3", std::nullopt},
        {"", std::nullopt},
        {"99999999999", std::nullopt},
    };
    for (const auto& [text, count] : cases) EXPECT_EQ(SeedCount(text), count) << '"' << text << '"';
}

// Seeds 1 to KAVREL_MONKEY_SEEDS, each on a fresh window; CI runs many.
TEST(Monkey, ManySeeds) {
    if (qEnvironmentVariableIsEmpty("KAVREL_MONKEY_SEEDS"))
        GTEST_SKIP() << "set KAVREL_MONKEY_SEEDS to run seeds 1 to N";
    const QByteArray text = qgetenv("KAVREL_MONKEY_SEEDS");
    const std::optional<unsigned> count = SeedCount(text.toStdString());
    ASSERT_TRUE(count) << "KAVREL_MONKEY_SEEDS is \"" << text.toStdString()
                       << "\": it must be a whole number of seeds, 1 or more";
    const unsigned seeds = *count;
    for (unsigned seed = 1; seed <= seeds && !testing::Test::HasFatalFailure(); ++seed) {
        class One : public Monkey {
        public:
            explicit One(unsigned Seed) : seed_(Seed) {}
            void TestBody() override {
                SetUp();
                Play(seed_);
                TearDown();
            }

        private:
            unsigned seed_;
        };
        One one(seed);
        one.TestBody();
    }
}

}  // namespace
