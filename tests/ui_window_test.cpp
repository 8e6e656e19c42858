// The "Kavrel Model" window, built from its real description, driven as a user would.
#include "default_listing.h"
#include "faces_drawn.h"
#include "gui_testing.h"
#include "model/generator.h"
#include "toolkit/application.h"
#include "toolkit/src/widgets.h"
#include "ui/Unit1.h"
#include "window_fixture.h"

#include <QCheckBox>
#include <QColor>
#include <QFontInfo>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPixmap>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace {

// Drives the model's window with mouse and keyboard events and checks what its controls then show.
// Most listing checks take one path: Type() fills the fields, Go() clicks the button, and the
// memo's text is compared with the one Expected() builds by calling the generator directly, so
// window and model are held against each other. The form comes from the fixture, and the
// parameterised classes derived from this one add only a case type. Order matters within a test:
// fields are filled before Go(), and a catcher for an error box is set up before the click that
// raises it. Further tests cover layout, tab order, drawing and fonts.
class Window : public TWindowTest {
protected:
    // Replaces the field's text by typing, as a user would.
    static void Type(TEdit& Edit, const std::string& Text) {
        // The keys typed replace the selected text, so the old contents go without a separate
        // delete. Each key is an edit of its own, so the form's reactions to a change run for the
        // partial texts as well.
        auto& field = TWidgets::Of(Edit);
        field.setFocus(Qt::MouseFocusReason);
        QTest::keySequence(&field, QKeySequence::SelectAll);
        // Typing no keys would leave the selected text standing, so an empty text needs Delete to
        // clear the field.
        if (Text.empty()) QTest::keyClick(&field, Qt::Key_Delete);
        else QTest::keyClicks(&field, QString::fromLatin1(Text.c_str()));
    }

    void Go() { Click(*form->Button1); }

    // Rows are joined by a newline in front of each, with none after the last: the number of
    // newlines in a listing is its number of rows, which other tests count on, and a run of 0
    // cycles gives the header alone. The registers are passed as numbers, so a test must give the
    // value of the bits it typed, such as 0xB8 for "10111000".
    static std::string Expected(TRegister Start, TRegister Polynomial, TRegister Seed, TCompareType Compare,
                                int Cycles) {
        std::string text = TraceHeader;
        for (const TTraceRow& row : RunGenerator(Start, Polynomial, Seed, Compare, Cycles))
            text += "\n" + FormatTraceRow(row);
        return text;
    }
};

TEST_F(Window, StartsWithTheDesignsDefaults) {
    EXPECT_EQ(form->Caption(), "Kavrel Model");
    EXPECT_EQ(Application->Title(), "Kavrel Model");
    EXPECT_EQ(form->Edit1->Text(), "00000001");
    EXPECT_FALSE(form->Edit1->Enabled());
    EXPECT_EQ(form->Edit2->Text(), "00001000");
    EXPECT_EQ(form->Edit3->Text(), "00000001");
    EXPECT_EQ(form->Edit4->Text(), "16");
    // The position is checked beside the field's text because a run takes its count from the
    // position, which can differ from the text when that is no valid count.
    EXPECT_EQ(form->UpDown1->Position(), 16);
    EXPECT_TRUE(form->RadioButton1->Checked());
    EXPECT_FALSE(form->RadioButton2->Checked());
    EXPECT_FALSE(form->RadioButton3->Checked());
    EXPECT_FALSE(form->CheckBox1->Checked());
    // Before any run the memo already holds the header line, without a newline after it.
    EXPECT_EQ(form->Memo1->Text(), "ShiftRegister  OutputBS CompareOut");
    for (TEdit* register_field : {form->Edit1, form->Edit2, form->Edit3}) EXPECT_EQ(register_field->MaxLength(), 8);
    EXPECT_EQ(form->Edit4->MaxLength(), 3);
    EXPECT_EQ(form->Label1->Caption(), "Shift Register");
    EXPECT_EQ(form->Label2->Caption(), "Polynomial Register");
    EXPECT_EQ(form->Label3->Caption(), "Seed Register");
    EXPECT_EQ(form->Label4->Caption(), "Compare Type");
    EXPECT_EQ(form->Label5->Caption(), "Numb.of cycles");
    EXPECT_EQ(form->RadioButton1->Caption(), "\"Equal To\"");
    EXPECT_EQ(form->RadioButton2->Caption(), "\"Less Than or Equal\"");
    EXPECT_EQ(form->RadioButton3->Caption(), "\"Less Than\"");
    EXPECT_EQ(form->Button1->Caption(), "Go!");
    EXPECT_EQ(form->CheckBox1->Caption(), "");
}

TEST_F(Window, GoAtStartUpShowsTheDefaultListing) {
    Go();
    EXPECT_EQ(form->Memo1->Text(), DefaultListing);
}

// The listing changes away from the focus, so a screen reader is told how
// many rows Go! listed; a run a short field stops takes that back.
TEST_F(Window, GoTellsAScreenReaderHowManyRowsItListed) {
    Go();
    EXPECT_EQ(form->Button1->Announcement(), "Go! listed 16 rows");
    // One row is the case where the wording turns singular.
    Type(*form->Edit4, "1");
    Go();
    EXPECT_EQ(form->Button1->Announcement(), "Go! listed 1 row");
    Type(*form->Edit2, "0101");
    // The box opens and is dealt with inside the click, so the catcher has to be waiting before
    // Go(); its result is read afterwards.
    const auto box = CatchNextBox();
    Go();
    ASSERT_TRUE(box->has_value()) << "no error box for the short field";
    EXPECT_EQ(form->Button1->Announcement(), "");
}

// Two runs in a row show that listings are not appended to each other, and the typed text with its
// two line breaks shows that a run also removes what did not come from a run.
TEST_F(Window, EveryRunReplacesWhatTheMemoHeld) {
    const std::string listing = Expected(1, 8, 1, ctEqualTo, 16);
    Go();
    Go();
    EXPECT_EQ(form->Memo1->Text(), listing);
    form->Memo1->SetFocus();
    QTest::keyClicks(&TWidgets::Of(*form->Memo1), "typed by the user");
    QTest::keyClick(&TWidgets::Of(*form->Memo1), Qt::Key_Return);
    QTest::keyClick(&TWidgets::Of(*form->Memo1), Qt::Key_Return);
    Go();
    EXPECT_EQ(form->Memo1->Text(), listing);
}

TEST_F(Window, LockedShiftRegisterMirrorsTheSeedAndTheBoxUnlocksIt) {
    // Four characters are too few for a run, yet the mirror takes them: it copies the text as it
    // is and leaves the length to be checked by Go!.
    Type(*form->Edit3, "0101");
    EXPECT_EQ(form->Edit1->Text(), "0101") << "every change is mirrored";
    Type(*form->Edit3, "10000001");
    EXPECT_EQ(form->Edit1->Text(), "10000001");

    Click(*form->CheckBox1);
    EXPECT_TRUE(form->Edit1->Enabled());
    EXPECT_EQ(form->Edit1->Text(), "10000001");
    Type(*form->Edit1, "11110000");
    Type(*form->Edit3, "00000011");
    EXPECT_EQ(form->Edit1->Text(), "11110000") << "no mirror while unlocked";
    Go();
    // 0xF0 is the 11110000 typed into the shift register and 3 the seed's 00000011. Different
    // values for the two show that an unlocked run starts from the field and not from the seed.
    EXPECT_EQ(form->Memo1->Text(), Expected(0xF0, 8, 3, ctEqualTo, 16));

    Click(*form->CheckBox1);
    EXPECT_FALSE(form->Edit1->Enabled());
    EXPECT_EQ(form->Edit1->Text(), "00000011") << "clearing the box resets it to the seed";

    Click(*form->CheckBox1);
    Type(*form->Edit1, "01010101");
    // The box is ticked at this point, so the first Space clears it and locks the field, and the
    // second ticks it again. The field ends enabled but with the seed's text in place of 01010101.
    form->CheckBox1->SetFocus();
    PressKey(Qt::Key_Space);
    PressKey(Qt::Key_Space);
    EXPECT_TRUE(form->Edit1->Enabled());
    EXPECT_EQ(form->Edit1->Text(), "00000011") << "ticking resets it to the seed too";
}

// A text for the count field and the number of rows the run after it must list. GoogleTest finds
// PrintTo by argument-dependent lookup and uses it to show the case by its text in messages.
struct CountCase {
    std::string typed;
    int rows;
    friend void PrintTo(const CountCase& c, std::ostream* os) { *os << '"' << c.typed << '"'; }
};

class WindowCount : public Window, public testing::WithParamInterface<CountCase> {};

// The first run with 20 sets the position that an unusable text falls back on. "5" is taken and
// gives 5 rows; "300" is above 256, "-1" below 0, and "abc" and "" are no numbers, so those four
// list 20 rows again. 20 also differs from the start-up 16, so falling back to the default would
// fail.
TEST_P(WindowCount, RunUsesTheLastPositionTheUpDownHeld) {
    Type(*form->Edit4, "20");
    Go();
    Type(*form->Edit4, GetParam().typed);
    Go();
    EXPECT_EQ(form->Memo1->Text(), Expected(1, 8, 1, ctEqualTo, GetParam().rows));
    EXPECT_EQ(form->Edit4->Text(), GetParam().typed) << "the field keeps its text";
}

INSTANTIATE_TEST_SUITE_P(Counts, WindowCount,
                         testing::Values(CountCase{"0", 0}, CountCase{"5", 5}, CountCase{"256", 256},
                                         CountCase{"300", 20}, CountCase{"abc", 20}, CountCase{"", 20},
                                         CountCase{"-1", 20}));

// The register fields are Cyrillic: a Cyrillic letter typed into the seed is
// that letter in the seed and in the locked mirror, and a 1 bit to the model.
TEST_F(Window, ACyrillicLetterInTheSeedIsMirroredAsItIs) {
    auto& seed = TWidgets::Of(*form->Edit3);
    seed.setFocus(Qt::MouseFocusReason);
    // The cursor goes to the end without selecting, so Backspace takes off just the last digit and
    // "00000001" becomes "0000000", leaving room for one more character within the limit of 8.
    seed.end(false);
    QTest::keyClick(&seed, Qt::Key_Backspace);
    // The key event is built by hand so that it carries the letter as its text; the test's other
    // typing goes through Latin-1, which has no Cyrillic.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString::fromUtf8("\xD0\x96"));
    QApplication::sendEvent(&seed, &press);
    const QString shown = QString::fromUtf8("0000000\xD0\x96");
    EXPECT_EQ(seed.text(), shown);
    EXPECT_EQ(TWidgets::Of(*form->Edit1).text(), shown) << "the locked mirror shows it too";
    EXPECT_EQ(form->Edit1->Text(), form->Edit3->Text());
    // The widget holds the letter as one Unicode character, while the control's Text() gives it as
    // the single byte C6 of the Cyrillic code page. The text is therefore 8 bytes long, a full
    // register, and the run is not refused.
    EXPECT_EQ(form->Edit3->Text(), "0000000\xC6");
    Go();
    EXPECT_EQ(form->Memo1->Text(), Expected(1, 8, 1, ctEqualTo, 16));
}

// From 255 the first click reaches 256 and the next two must leave it there. Rows are numbered
// from 0, so the 256 rows end with number 255.
TEST_F(Window, UpDownCapsTheCountAt256) {
    Type(*form->Edit4, "255");
    for (int i = 0; i < 3; ++i)
        QTest::mouseClick(TWidgets::Of(*form->UpDown1).findChild<QWidget*>("up"), Qt::LeftButton);
    EXPECT_EQ(form->Edit4->Text(), "256");
    Go();
    const std::string memo = form->Memo1->Text();
    EXPECT_EQ(std::count(memo.begin(), memo.end(), '\n'), 256);
    EXPECT_TRUE(memo.ends_with("\n255 00001000        1        0")) << memo.substr(memo.size() - 60);
}

// The radio field is an index from 0 into the test's array of buttons, so printing adds 1: index 0
// is shown as RadioButton1.
struct CompareCase {
    int radio;
    TCompareType type;
    friend void PrintTo(const CompareCase& c, std::ostream* os) { *os << "RadioButton" << c.radio + 1; }
};

class WindowCompare : public Window, public testing::WithParamInterface<CompareCase> {};

TEST_P(WindowCompare, CompareColumnFollowsTheCheckedButton) {
    TRadioButton* radios[] = {form->RadioButton1, form->RadioButton2, form->RadioButton3};
    Click(*radios[GetParam().radio]);
    Type(*form->Edit2, "10111000");
    // Only the seed is typed: the shift register is locked and mirrors it, which is why Expected()
    // gets 0x40 both as start and as seed.
    Type(*form->Edit3, "01000000");
    Type(*form->Edit4, "64");
    Go();
    EXPECT_EQ(form->Memo1->Text(), Expected(0x40, 0xB8, 0x40, GetParam().type, 64));
}

INSTANTIATE_TEST_SUITE_P(Types, WindowCompare,
                         testing::Values(CompareCase{0, ctEqualTo}, CompareCase{1, ctLessOrEqual},
                                         CompareCase{2, ctLessThan}));

TEST_F(Window, PolynomialZeroRunsWithNoMask) {
    Type(*form->Edit2, "00000000");
    Go();
    EXPECT_EQ(form->Memo1->Text(), Expected(1, 0, 1, ctEqualTo, 16));
}

// The field is an index into the test's array of register edits, and the label is the name the
// error text must open with.
struct ShortCase {
    int field;
    std::string label;
    friend void PrintTo(const ShortCase& c, std::ostream* os) { *os << c.label; }
};

class WindowShortField : public Window, public testing::WithParamInterface<ShortCase> {};

TEST_P(WindowShortField, IsRefusedNamingTheFieldAndTheWindowGoesOn) {
    TEdit* fields[] = {form->Edit1, form->Edit2, form->Edit3};
    TEdit& field = *fields[GetParam().field];
    // This run fills the memo with rows first, so finding the header alone later proves that a
    // refused run clears the previous listing.
    Go();
    // Unlocked, the shift register keeps its own text while the seed is cut short.
    if (&field != form->Edit2) Click(*form->CheckBox1);
    Type(field, "10101");
    const auto box = CatchNextBox();
    Go();
    ASSERT_TRUE(box->has_value());
    EXPECT_EQ((*box)->Text.toStdString(),
              GetParam().label + " holds 5 characters; a register needs 8 characters of 0 and 1.");
    EXPECT_EQ((*box)->Title, "Kavrel Model");
    EXPECT_EQ((*box)->Icon, QMessageBox::Critical);
    EXPECT_EQ(form->Memo1->Text(), TraceHeader) << "the header alone";

    Type(field, "");
    // A second catcher is set up for the second box. An empty field is refused in the same way as
    // a short one, with the plural "0 characters".
    const auto empty_box = CatchNextBox();
    Go();
    ASSERT_TRUE(empty_box->has_value());
    EXPECT_EQ((*empty_box)->Text.toStdString(),
              GetParam().label + " holds 0 characters; a register needs 8 characters of 0 and 1.");

    // The same text goes into whichever field is under test, so the listing differs from case to
    // case; just the number of rows, the default 16, is compared.
    Type(field, "00000001");
    Go();
    const std::string memo = form->Memo1->Text();
    EXPECT_EQ(std::count(memo.begin(), memo.end(), '\n'), 16) << "it runs again";
}

INSTANTIATE_TEST_SUITE_P(Fields, WindowShortField,
                         testing::Values(ShortCase{0, "Shift Register"}, ShortCase{1, "Polynomial Register"},
                                         ShortCase{2, "Seed Register"}));

// With the box clear (the default) the shift register field is the seed's
// mirror: a short seed is the Seed Register's, the field the user typed in.
TEST_F(Window, AShortSeedWithTheFieldLockedNamesTheSeedRegister) {
    ASSERT_FALSE(form->CheckBox1->Checked());
    Type(*form->Edit3, "10101");
    ASSERT_EQ(form->Edit1->Text(), "10101") << "mirrored";
    const auto box = CatchNextBox();
    Go();
    ASSERT_TRUE(box->has_value());
    EXPECT_EQ((*box)->Text.toStdString(),
              "Seed Register holds 5 characters; a register needs 8 characters of 0 and 1.");
    EXPECT_EQ(form->Memo1->Text(), TraceHeader);
}

// The state to set up and the names of the controls Tab must reach, in order. Of the three radio
// buttons only the checked one is a stop, at its own place in the order: RadioButton3 comes after
// Edit4, not where the other two stand. Edit1 is a stop only while unlocked.
struct TabCase {
    const char* name;
    bool unlocked;
    int radio;
    std::vector<std::string> order;
    friend void PrintTo(const TabCase& c, std::ostream* os) { *os << c.name; }
};

class WindowTabOrder : public Window, public testing::WithParamInterface<TabCase> {};

TEST_P(WindowTabOrder, TabVisitsTheStopsInTheDesignsOrder) {
    TRadioButton* radios[] = {form->RadioButton1, form->RadioButton2, form->RadioButton3};
    Click(*radios[GetParam().radio]);
    if (GetParam().unlocked) Click(*form->CheckBox1);
    // The stops are read after the clicks because both the checked button and the unlocked field
    // change them. Focus is then put on the first stop, since the clicks may have left it
    // elsewhere.
    const auto stops = form->TabStops();
    ASSERT_FALSE(stops.empty());
    TWidgets::Of(*stops.front()).setFocus(Qt::TabFocusReason);
    std::vector<std::string> visited;
    // One round more than there are stops, so that the wrap from the last back to the first is
    // checked too: the 7 stops of the locked case give 8 names, the last being Edit2 again. Every
    // focused control is recorded, so two at once, or none, would also break the match.
    for (std::size_t i = 0; i <= GetParam().order.size(); ++i) {
        for (const auto& control : form->Controls())
            if (control->Focused()) visited.push_back(control->Name());
        PressKey(Qt::Key_Tab);
    }
    std::vector<std::string> expected = GetParam().order;
    expected.push_back(expected.front());
    EXPECT_EQ(visited, expected);
}

INSTANTIATE_TEST_SUITE_P(
    States, WindowTabOrder,
    testing::Values(
        TabCase{"locked", false, 0, {"Edit2", "Edit3", "RadioButton1", "Memo1", "Button1", "Edit4", "CheckBox1"}},
        TabCase{
            "unlocked", true, 0, {"Edit1", "Edit2", "Edit3", "RadioButton1", "Memo1", "Button1", "Edit4", "CheckBox1"}},
        TabCase{"second type", false, 1, {"Edit2", "Edit3", "RadioButton2", "Memo1", "Button1", "Edit4", "CheckBox1"}},
        TabCase{"third type", false, 2, {"Edit2", "Edit3", "Memo1", "Button1", "Edit4", "RadioButton3", "CheckBox1"}}),
    [](const testing::TestParamInfo<TabCase>& param) {
        // GoogleTest allows only letters, digits and underscores in the names of parameterised
        // tests, so "second type" becomes "second_type". The names must also stay unique within
        // the suite.
        std::string name = param.param.name;
        std::replace(name.begin(), name.end(), ' ', '_');
        return name;
    });

TEST_F(Window, EveryControlSitsWhereTheDesignPutsIt) {
    // Left, top, width and height in the design's units; each is put through Scaled() before the
    // comparison, so the table holds at any scale.
    const std::pair<const char*, std::array<int, 4>> table[] = {
        {"Label1", {32, 12, 101, 13}},        {"Label2", {32, 64, 101, 13}},
        {"Label3", {40, 120, 81, 13}},        {"Label4", {20, 192, 85, 13}},
        {"Label5", {60, 312, 85, 13}},        {"CheckBox1", {16, 34, 13, 13}},
        {"Edit1", {40, 28, 81, 24}},          {"Edit2", {40, 80, 81, 24}},
        {"Edit3", {40, 136, 81, 24}},         {"RadioButton1", {16, 216, 129, 17}},
        {"RadioButton2", {16, 236, 129, 17}}, {"RadioButton3", {16, 256, 129, 17}},
        {"Memo1", {148, 8, 337, 409}},        {"Button1", {12, 312, 45, 49}},
        {"Edit4", {80, 332, 37, 24}},         {"UpDown1", {117, 332, 19, 24}}};
    for (const auto& [name, design] : table) {
        const TControl& control = *form->FindControl(name);
        EXPECT_EQ((std::array{control.Left(), control.Top(), control.Width(), control.Height()}),
                  (std::array{form->Scaled(design[0]), form->Scaled(design[1]), form->Scaled(design[2]),
                              form->Scaled(design[3])}))
            << name;
    }
    EXPECT_EQ(form->ClientWidth(), form->Scaled(492));
    EXPECT_EQ(form->ClientHeight(), form->Scaled(420));
    // The table has 16 rows, one for each control, so a control added to the form without a row
    // here fails the test.
    EXPECT_EQ(form->Controls().size(), 16U);
}

// The border refuses a size it is given, maximised the window grows with the
// controls where the design put them, and restored it is the design's again.
TEST_F(Window, KeepsItsSizeUntilMaximisedAndKeepsItsLayoutMaximised) {
    QWidget& window = TWidgets::Of(*form);
    const QSize design(form->Scaled(492), form->Scaled(420));
    // The size is put back through events, not within the call, so the test waits for it, up to 5
    // seconds, instead of comparing at once.
    window.resize(design + QSize(80, 40));
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.size() == design; }, 5000)) << "a given size is put back";

    window.showMaximized();
    // The width is awaited along with the state, as a window can report itself maximised before
    // its new size has arrived.
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.isMaximized() && window.width() > design.width(); }, 5000));
    EXPECT_GT(window.height(), design.height());
    const std::pair<const TControl*, QPoint> places[] = {
        {form->Memo1, {148, 8}}, {form->Button1, {12, 312}}, {form->RadioButton3, {16, 256}}};
    // Positions are taken relative to the window itself, so containers in between do not matter,
    // and they must be the same scaled places as in the unmaximised design.
    for (const auto& [control, design_place] : places)
        EXPECT_EQ(TWidgets::Of(*control).mapTo(&window, QPoint()),
                  QPoint(form->Scaled(design_place.x()), form->Scaled(design_place.y())))
            << control->Name();
    Go();
    EXPECT_EQ(form->Button1->Announcement(), "Go! listed 16 rows") << "maximised, it still lists";

    window.showNormal();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !window.isMaximized() && window.size() == design; }, 5000)) << "restored";
}

// The check box's frame has all four edges, cleared and ticked, at whatever
// scale the window runs (CTest runs this at 1, 1.5 and 2): a style's larger
// indicator cut off by the 13x13 box loses its right and bottom edges.
TEST_F(Window, TheCheckBoxIsDrawnWholeInItsBox) {
    QCheckBox& box = TWidgets::Of(*form->CheckBox1);
    // Two extra units of the form are grabbed on each side of the box, so that pixel (0, 0) shows
    // the form's background and the outer edges are not at the picture's rim.
    const int margin = 2;
    for (const bool checked : {false, true}) {
        box.setChecked(checked);
        const QImage image = TWidgets::Of(*form)
                                 .grab(box.geometry().adjusted(-margin, -margin, margin, margin))
                                 .toImage()
                                 .convertToFormat(QImage::Format_RGB32);
        // The picture is in device pixels while the geometry is in logical ones, so the edge
        // positions below are multiplied by this ratio.
        const qreal scale = image.devicePixelRatio();
        const QColor background = image.pixelColor(0, 0);
        // A pixel counts as drawn when at least one colour channel differs from the background by
        // more than 40, which leaves out faint shading.
        const auto drawn = [&](int x, int y) {
            const QColor c = image.pixelColor(x, y);
            return std::max({std::abs(c.red() - background.red()), std::abs(c.green() - background.green()),
                             std::abs(c.blue() - background.blue())}) > 40;
        };
        // The share of drawn pixels along the best line within a pixel of where the edge belongs.
        const auto edge = [&](bool vertical, double at) {
            double best = 0;
            const int length = vertical ? image.height() : image.width();
            // Only the middle 40 percent of a line is counted, which keeps the corners and the
            // crossing edges out. For a picture 17 pixels long that is pixels 5 to 10, and the
            // required 0.9 then means all six.
            const int from = static_cast<int>(length * 0.3), to = static_cast<int>(length * 0.7);
            // A fractional scale can put an edge between two pixels, so the neighbouring lines are
            // tried as well and the best one counts; lines outside the picture are skipped.
            for (int line = static_cast<int>(at) - 1; line <= static_cast<int>(at) + 1; ++line) {
                if (line < 0 || line >= (vertical ? image.width() : image.height())) continue;
                int count = 0;
                for (int i = from; i < to; ++i) count += vertical ? drawn(line, i) : drawn(i, line);
                best = std::max(best, static_cast<double>(count) / (to - from));
            }
            return best;
        };
        const double left = margin * scale, top = margin * scale;
        // The last pixel inside the box, hence the minus 1: a box 13 wide at ratio 1 has its left
        // edge at 2 and its right at 14; at ratio 2 they are at 4 and 29.
        const double right = (margin + box.width()) * scale - 1, bottom = (margin + box.height()) * scale - 1;
        SCOPED_TRACE(checked ? "ticked" : "cleared");
        EXPECT_GE(edge(true, left), 0.9) << "left edge";
        EXPECT_GE(edge(true, right), 0.9) << "right edge";
        EXPECT_GE(edge(false, top), 0.9) << "top edge";
        EXPECT_GE(edge(false, bottom), 0.9) << "bottom edge";
    }
}

// Not through start-up: the global stays empty, and the window still works.
TEST(WindowOnItsOwn, IsMadeWithoutTheGlobalAndTitlesTheApplication) {
    // This test has no fixture, so it makes the application itself. It is declared before the
    // window and so outlives it, as widgets need an application for as long as they exist.
    TTestApplication application;
    ASSERT_EQ(Form1, nullptr);
    TForm1 window(nullptr);
    EXPECT_EQ(application->Title(), "Kavrel Model");
    window.Button1->Click();
    EXPECT_EQ(window.Memo1->Text(), DefaultListing);
}

// Typed into a register field, a Cyrillic letter is drawn; Qt was shown only
// the faces the window draws in (CTest runs this under the system's fonts;
// ui_font_tests without the designed faces).
TEST_F(Window, EachFaceDrawsItsCodePageAndQtKnowsNoOther) { ExpectTheFacesDrawTheirCodePagesAndQtKnowsNoOther(*form); }

TEST_F(Window, FieldsAndMemoUseAFixedPitchFace) {
    // The casts give the list's elements one common type, without which the loop's braced list
    // would not compile.
    for (const TControl* control : {static_cast<TControl*>(form->Memo1), static_cast<TControl*>(form->Edit1),
                                    static_cast<TControl*>(form->Edit4)}) {
        // QFontInfo describes the face actually found for the request, so this holds whichever
        // font stands in, while the two checks below are on the name and height the control asks
        // for.
        EXPECT_TRUE(QFontInfo(TWidgets::Of(*control).font()).fixedPitch()) << control->Name();
        EXPECT_EQ(control->Font().Name, "Courier New");
        EXPECT_EQ(control->Font().Height, -13);
    }
    // The button takes its font from the form, so the form's own face is the one to check for it.
    EXPECT_TRUE(form->Button1->ParentFont());
    EXPECT_EQ(form->Font().Name, "MS Sans Serif");
}

}  // namespace
