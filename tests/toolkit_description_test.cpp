// Form descriptions: what they build, and the faults the reader names.
#include "gui_testing.h"
#include "test_form.h"
#include "toolkit/src/form_window.h"
#include "toolkit/src/widgets.h"

#include <QAccessible>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QWindow>

#include <gtest/gtest.h>

#include <string>

namespace {

// Changed is the one handler a description may name here, and it does nothing. The case that puts
// it on OnClick of an edit therefore fails for the property, not for the handler, while Nope fails
// because the table lacks it.
const TForm::THandlers Handlers = {{"Changed", [](TForm&, TObject*) {}}};

TFormSource Source(const std::string& Body) { return {"TBAD", "Bad: TBad {\n" + Body + "}\n"}; }

// One faulty description with the full message it must raise. PrintTo makes gtest show the name of
// a failing case rather than the bytes of the struct.
struct FaultCase {
    const char* name;
    TFormSource source;
    std::string message;
    friend void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.name; }
};

class DescriptionFault : public testing::TestWithParam<FaultCase> {};

// The constructor reads the description, so the fault has to come out of it as EFormDescription.
// Another exception type passes the catch and gtest reports it as a failure.
TEST_P(DescriptionFault, IsRefusedWithResourceLineAndFault) {
    try {
        TForm form(nullptr, GetParam().source, Handlers);
        // Reached if nothing was thrown; without this line an accepted description would pass the
        // test unnoticed.
        ADD_FAILURE() << "built a form from a faulty description";
    } catch (const EFormDescription& error) {
        EXPECT_EQ(std::string(error.what()), GetParam().message);
    }
}

const std::string Edit = "  E: TEdit {\n";

INSTANTIATE_TEST_SUITE_P(
    Faults, DescriptionFault,
    testing::Values(
        FaultCase{"unknown class", Source("  G: TGrid {\n  }\n"), "TBAD, line 2: unknown class TGrid of G"},
        FaultCase{"unknown property", Source(Edit + "    Colour: clBlack\n  }\n"),
                  "TBAD, line 3: unknown property Colour of TEdit"},
        FaultCase{"unknown form property", Source("  Colour: clBlack\n"),
                  "TBAD, line 2: unknown property Colour of the form Bad"},
        FaultCase{"unknown handler", Source(Edit + "    OnChange: Nope\n  }\n"),
                  "TBAD, line 3: unknown handler Nope for OnChange"},
        FaultCase{"event of another class", Source(Edit + "    OnClick: Changed\n  }\n"),
                  "TBAD, line 3: unknown property OnClick of TEdit"},
        FaultCase{
            "unknown value", Source("  L: TLabel {\n    Alignment: taMiddle\n  }\n"),
            "TBAD, line 3: unknown value taMiddle for Alignment (known: taLeftJustify, taRightJustify, taCenter)"},
        FaultCase{"unknown set member", Source("  BorderIcons: [biSystemMenu, biHelp]\n"),
                  "TBAD, line 2: unknown value biHelp for BorderIcons (known: biSystemMenu, biMinimize, biMaximize)"},
        FaultCase{"set member twice", Source("  BorderIcons: [biMinimize, biMinimize]\n"),
                  "TBAD, line 2: biMinimize stands twice in BorderIcons"},
        FaultCase{"duplicate name", Source(Edit + "  }\n  E: TLabel {\n  }\n"),
                  "TBAD, line 4: the name E is used twice (first on line 2)"},
        FaultCase{"control named as the form", Source("  Bad: TLabel {\n  }\n"),
                  "TBAD, line 2: the name Bad is used twice (first on line 1)"},
        FaultCase{"property twice", Source(Edit + "    Left: 1\n    Left: 2\n  }\n"),
                  "TBAD, line 4: Left of E is set twice (first on line 3)"},
        FaultCase{"missing end", TFormSource{"TBAD", "Bad: TBad {\n" + Edit + "    Left: 1\n"},
                  "TBAD, line 4: E (opened on line 2) has no closing '}'"},
        FaultCase{"missing end of the form", TFormSource{"TBAD", "Bad: TBad {\n"},
                  "TBAD, line 2: Bad (opened on line 1) has no closing '}'"},
        FaultCase{"malformed number", Source(Edit + "    Left: 12a\n  }\n"), "TBAD, line 3: malformed number 12a"},
        FaultCase{"lone minus", Source(Edit + "    Left: -\n  }\n"), "TBAD, line 3: malformed number -"},
        FaultCase{"number beyond 32 bits", Source(Edit + "    Left: 99999999999\n  }\n"),
                  "TBAD, line 3: number 99999999999 is out of range"},
        FaultCase{"number beyond the property's range", Source(Edit + "    MaxLength: -1\n  }\n"),
                  "TBAD, line 3: MaxLength must lie in 0..32767, not -1"},
        FaultCase{"text not closed", Source(Edit + "    Text: \"abc\n  }\n"),
                  "TBAD, line 3: a text is not closed on its line"},
        FaultCase{"unknown escape", Source(Edit + "    Text: \"a\\tb\"\n  }\n"),
                  "TBAD, line 3: unknown escape \\t in a text (\\\", \\\\ and \\n are known)"},
        FaultCase{"value of the wrong kind", Source(Edit + "    Enabled: 1\n  }\n"),
                  "TBAD, line 3: Enabled takes true or false, not a whole number"},
        FaultCase{"text where a name goes", Source(Edit + "    OnChange: \"Changed\"\n  }\n"),
                  "TBAD, line 3: OnChange takes a name, not a text"},
        FaultCase{"missing value", Source(Edit + "    Left:\n  }\n"), "TBAD, line 4: expected a value, found '}'"},
        FaultCase{"missing colon", Source(Edit + "    Left 1\n  }\n"),
                  "TBAD, line 3: expected ':' after Left, found number 1"},
        FaultCase{"stray character", Source(Edit + "    Left: @\n  }\n"), "TBAD, line 3: unexpected '@'"},
        FaultCase{"stray byte", Source(Edit + "    Left: \x01\n  }\n"), "TBAD, line 3: unexpected byte 0x01"},
        FaultCase{"control inside a control", Source(Edit + "    F: TEdit {\n    }\n  }\n"),
                  "TBAD, line 3: E cannot hold controls"},
        FaultCase{"buddy that is no edit", Source("  L: TLabel {\n  }\n  U: TUpDown {\n    Associate: L\n  }\n"),
                  "TBAD, line 5: Associate names L, which is not an edit on this form"},
        FaultCase{"buddy that does not exist", Source("  U: TUpDown {\n    Associate: Nobody\n  }\n"),
                  "TBAD, line 3: Associate names Nobody, which is not an edit on this form"},
        FaultCase{"label for a control that does not exist", Source("  L: TLabel {\n    FocusControl: Nobody\n  }\n"),
                  "TBAD, line 3: FocusControl names Nobody, which is not a control on this form"},
        FaultCase{"accessible name that is no text", Source(Edit + "    AccessibleName: Field\n  }\n"),
                  "TBAD, line 3: AccessibleName takes a text, not a name"},
        FaultCase{"class unlike the resource", TFormSource{"TBAD", "Bad: TOther {\n}\n"},
                  "TBAD, line 1: the form's class TOther does not match the resource's name"},
        FaultCase{"something after the form", TFormSource{"TBAD", "Bad: TBad {\n}\nMore: TBad {\n}\n"},
                  "TBAD, line 3: unexpected name More after the end of Bad"},
        FaultCase{"nothing at all", TFormSource{"TBAD", "# only a comment\n"}, "TBAD, line 2: there is no form object"},
        FaultCase{"nested too deep",
                  TFormSource{"TBAD",
                              [] {
                                  std::string text;
                                  for (int i = 0; i < 20; ++i) text += "N" + std::to_string(i) + ": TBad {\n";
                                  return text;
                              }()},
                  "TBAD, line 17: objects are nested more than 16 deep"}));

TEST(FormResource, MissingOneIsNamed) {
    // EXPECT_THROW checks the type and the inner catch checks the text; it takes both, as the
    // macro gives no access to the exception it caught.
    EXPECT_THROW(
        {
            try {
                TForm form(nullptr, "TNOSUCHFORM", {});
            } catch (const EFormDescription& error) {
                EXPECT_EQ(std::string(error.what()), "TNOSUCHFORM: no form description is compiled in under this name");
                // Passed on so that the macro outside sees it; swallowed here, the test would fail
                // as if nothing had been thrown.
                throw;
            }
        },
        EFormDescription);
}

TEST(FormDescription, SetsWhatItDescribes) {
    TTestForm form(nullptr);
    EXPECT_EQ(form.Name(), "TestForm");
    EXPECT_EQ(form.Caption(), "Test Form");
    EXPECT_EQ(form.Edit1->Text(), "00000001");
    EXPECT_EQ(form.Edit1->MaxLength(), 8);
    EXPECT_FALSE(form.Locked->Enabled());
    EXPECT_EQ(form.Radio1->Caption(), "\"One\"");
    EXPECT_TRUE(form.Radio1->Checked());
    EXPECT_FALSE(form.Check1->Checked());
    EXPECT_EQ(form.Spin->Min(), 0);
    EXPECT_EQ(form.Spin->Max(), 256);
    EXPECT_EQ(form.Spin->Position(), 16);
    EXPECT_EQ(form.Spin->Associate(), form.Count);
    EXPECT_EQ(form.Memo1->Text(), "first line");
    EXPECT_EQ(form.Label1->Caption(), "A & B");
    EXPECT_TRUE(TWidgets::Of(*form.Label1).alignment() & Qt::AlignHCenter);
    EXPECT_EQ(form.Edit1->TabOrder(), 1);
    EXPECT_EQ(form.Edit1->Font().Name, "Courier New");
    EXPECT_EQ(form.Edit1->Font().Height, -13);
    EXPECT_FALSE(form.Edit1->ParentFont());
    EXPECT_TRUE(form.Radio1->ParentFont());
    EXPECT_EQ(form.Radio1->Font(), form.Font());
}

// What a screen reader is given: a label names the control it is for (Qt's
// buddy, which the accessibility bridge exports), and a name nobody sees.
TEST(FormDescription, LabelsNameTheirControlsForAScreenReader) {
    // The label comes first and names an edit that is built after it, so the reference can be
    // bound only when both exist.
    TForm form(nullptr,
               TFormSource{"TNAMES",
                           "N: TNames {\n  L: TLabel {\n    Caption: \"Seed\"\n    FocusControl: E\n  }\n"
                           "  E: TEdit {\n  }\n  C: TCheckBox {\n    AccessibleName: \"Unlock\"\n  }\n}\n"},
               {});
    const auto* label = form.Component<TLabel>("L");
    const auto* edit = form.Component<TEdit>("E");
    ASSERT_TRUE(label && edit);
    EXPECT_EQ(label->FocusControl(), edit) << "named before the control exists";
    EXPECT_EQ(TWidgets::Of(*label).buddy(), &TWidgets::Of(*edit));
    EXPECT_EQ(form.Component<TCheckBox>("C")->AccessibleName(), "Unlock");
    EXPECT_EQ(TWidgets::Of(*label).text(), "Seed") << "nothing drawn changes";
}

// A control may be named before or after the one naming it.
TEST(FormDescription, AnUpDownAboveItsEditIsBoundToItAndShowsItsPosition) {
    TForm form(nullptr,
               TFormSource{"TORDER",
                           "O: TOrder {\n  U: TUpDown {\n    Associate: E\n    Max: 9\n    Position: 7\n  }\n"
                           "  E: TEdit {\n    Text: \"1\"\n  }\n}\n"},
               {});
    auto* updown = form.Component<TUpDown>("U");
    auto* edit = form.Component<TEdit>("E");
    EXPECT_EQ(updown->Associate(), edit);
    EXPECT_EQ(edit->Text(), "7") << "the position is shown once the buddy exists";
    // Position 7 is within the Max of 9, so one step up gives 8 and the bound edit has to follow;
    // the edit's own text "1" was replaced by the 7.
    updown->StepBy(+1);
    EXPECT_EQ(edit->Text(), "8");
}

TEST(FormDescription, TextsAreUtf8AndEscaped) {
    TForm form(nullptr,
               TFormSource{"TTEXTS",
                           "T: TTexts {\n  Caption: \"caf\xC3\xA9 \\\"q\\\" \\\\\"\n"
                           "  M: TMemo {\n    Lines: \"one\\ntwo\"\n  }\n}\n"},
               {});
    // The caption comes back with the accented e as the single byte E9, not as the UTF-8 pair it
    // was written in, and with the escapes resolved to plain quotes and one backslash.
    EXPECT_EQ(form.Caption(), "caf\xE9 \"q\" \\");
    EXPECT_EQ(form.Component<TMemo>("M")->Text(), "one\ntwo") << "\\n is a line break";
}

TEST(FormLook, WindowIsFixedCentredAndButtonFaced) {
    TTestForm form(nullptr);
    QWidget& window = TWidgets::Of(form);
    EXPECT_EQ(form.ClientWidth(), form.Scaled(300));
    EXPECT_EQ(form.ClientHeight(), form.Scaled(200));
    EXPECT_EQ(window.minimumSize(), window.size()) << "never smaller than the design";
    const Qt::WindowFlags flags = window.windowFlags();
    for (const Qt::WindowType wanted : {Qt::WindowSystemMenuHint, Qt::WindowMinimizeButtonHint,
                                        Qt::WindowMaximizeButtonHint, Qt::WindowCloseButtonHint})
        EXPECT_TRUE(flags.testFlag(wanted)) << wanted;
    EXPECT_EQ(window.palette().color(QPalette::Window), QApplication::palette().color(QPalette::Button));

    form.Show();
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const QRect frame = window.frameGeometry();
    // Centred on the whole screen, with integer halves: a frame 301 wide on a screen of 1024
    // starts at 723 / 2 = 361. The max keeps a frame larger than the screen at 0, so that its
    // title bar stays in reach.
    EXPECT_EQ(frame.left(), std::max(0, (screen.width() - frame.width()) / 2));
    EXPECT_EQ(frame.top(), std::max(0, (screen.height() - frame.height()) / 2));
}

// What a screen reader is told of the border: only a sizeable one offers a
// resize, though a fixed one with a maximise button keeps a minimum size only.
TEST(FormLook, AReaderIsOfferedAResizeOnlyOnASizeableBorder) {
    const struct {
        const char* border;
        bool resizable;
    } cases[] = {{"BorderStyle: bsSizeable", true},
                 {"BorderStyle: bsSingle\n  BorderIcons: [biSystemMenu, biMaximize]", false},
                 {"BorderStyle: bsSingle\n  BorderIcons: [biSystemMenu]", false},
                 {"BorderStyle: bsDialog\n  BorderIcons: [biSystemMenu, biMinimize, biMaximize]", false}};
    for (const auto& c : cases) {
        const TForm form(nullptr,
                         TFormSource{"TBORDER", "B: TBorder {\n  Caption: \"B\"\n  " + std::string(c.border) +
                                                    "\n  ClientWidth: 200\n  ClientHeight: 100\n}\n"},
                         {});
        // Qt keeps the interface it hands out and frees it with the object, so the test must not
        // delete it.
        const QAccessibleInterface* window = QAccessible::queryAccessibleInterface(&TWidgets::Of(form));
        ASSERT_NE(window, nullptr) << c.border;
        EXPECT_EQ(window->role(), QAccessible::Window) << c.border;
        EXPECT_EQ(window->state().sizeable, c.resizable) << c.border;
    }
}

// Qt may make the window's interface before the form has fixed its size
// (Qt 6.8 does, as the title is set): the interface still says fixed.
TEST(FormLook, AnInterfaceMadeBeforeTheSizeIsHeldSaysItIsFixed) {
    TFormWindow window;
    // The pointer is taken once and asked twice. The second answer can be right only if the state
    // is worked out at the time of asking, not stored when the interface is made.
    const QAccessibleInterface* early = QAccessible::queryAccessibleInterface(&window);
    ASSERT_NE(early, nullptr);
    EXPECT_TRUE(early->state().sizeable) << "not held yet";
    window.HoldSize(QSize(200, 100));
    EXPECT_FALSE(early->state().sizeable);
}

// A fixed border with a maximise button: a size given while not maximised (a
// dragged border) is put back; maximised it grows, and restored it is the
// design's again.
TEST(FormLook, FixedBorderRefusesOtherSizesButMaximises) {
    TTestForm form(nullptr);
    QWidget& window = TWidgets::Of(form);
    const QSize design(form.Scaled(300), form.Scaled(200));
    form.Show();
    // Stands in for a dragged border. The window system answers later, so the test polls for up to
    // five seconds instead of looking at once.
    window.resize(design + QSize(80, 40));
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.size() == design; }, 5000)) << "put back";

    window.showMaximized();
    // Both are awaited, because the maximised state may be set before the new size has arrived.
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.isMaximized() && window.width() > design.width(); }, 5000));
    // Lets a pending put-back run, which would shrink the window again if it did not heed the
    // maximised state.
    QApplication::processEvents();
    EXPECT_GT(window.width(), design.width()) << "maximised, it keeps the larger size";
    EXPECT_GT(window.height(), design.height());
    EXPECT_EQ(form.Edit1->Left(), form.Scaled(10)) << "controls keep their design places";

    window.showNormal();
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.size() == design; }, 5000)) << "restored";
}

// A border or corner dragged either way: the size and the place the window
// had are put back, for each edge and both corners that move it.
TEST(FormLook, EveryDraggedEdgeIsPutBackWithThePlace) {
    TTestForm form(nullptr);
    QWidget& window = TWidgets::Of(form);
    const QSize design(form.Scaled(300), form.Scaled(200));
    form.Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.size() == design; }, 5000));
    // Leaves the window manager time to settle the frame and the place. Home is what each drag is
    // measured against, so a place taken too early would make the later comparisons fail.
    QTest::qWait(300);
    const QRect home = window.geometry();
    // (left, top, right, bottom) moved by: out is away from the window's middle.
    const struct {
        // Moved is added as margins: positive pushes the edge outwards, negative pulls it in.
        // "left out" with 60 moves x 60 to the left and widens by 60, so the right edge stays;
        // "right in" with -60 narrows by 60 and keeps x.
        const char* Name;
        QMargins Moved;
    } drags[] = {{"right out", {0, 0, 60, 0}},         {"right in", {0, 0, -60, 0}}, {"bottom out", {0, 0, 0, 50}},
                 {"bottom in", {0, 0, 0, -50}},        {"left out", {60, 0, 0, 0}},  {"left in", {-60, 0, 0, 0}},
                 {"top out", {0, 40, 0, 0}},           {"top in", {0, -40, 0, 0}},   {"top-left out", {50, 30, 0, 0}},
                 {"bottom-right in", {0, 0, -70, -60}}};
    for (const auto& drag : drags) {
        SCOPED_TRACE(drag.Name);
        // Starts from home each time, so one drag that was not put back does not spoil the next.
        window.setGeometry(home.marginsAdded(drag.Moved));
        // The whole rectangle is compared, as a drag at the left or top also moves the origin.
        EXPECT_TRUE(QTest::qWaitFor([&] { return window.geometry() == home; }, 5000))
            << "at " << window.geometry().x() << "," << window.geometry().y() << " " << window.width() << "x"
            << window.height();
    }
}

// weston's X11 manager maximises without saying so: a window given the whole
// work area is taken as maximised and keeps it; anything less is put back.
TEST(FormLook, AWindowFillingTheWorkAreaIsMaximisedWithoutTheState) {
    TTestForm form(nullptr);
    QWidget& window = TWidgets::Of(form);
    const QSize design(form.Scaled(300), form.Scaled(200));
    form.Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const QRect area = window.screen()->availableGeometry();
    // setGeometry takes the area inside the frame, so the frame's margins come off the work area
    // first; the window handle exists once the window has been shown.
    const QMargins frame = window.windowHandle()->frameMargins();
    window.setGeometry(area.marginsRemoved(frame));
    QTest::qWait(1000);  // longer than any put-back waits
    EXPECT_FALSE(window.isMaximized());
    EXPECT_EQ(window.size(), area.marginsRemoved(frame).size()) << "kept, as a maximise";
    window.resize(area.size() / 2);
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.size() == design; }, 5000)) << "put back";
}

TEST(FormLook, FontsResolveToTheDesignsFacesOrFixedPitchStandIns) {
    TTestForm form(nullptr);
    // QFontInfo tells which face was really found, where the widget's QFont tells what was asked
    // for: Courier New is asked for here and Liberation Mono answers.
    const QFontInfo field(TWidgets::Of(*form.Edit1).font());
    EXPECT_TRUE(field.fixedPitch()) << field.family().toStdString();
    EXPECT_EQ(field.pixelSize(), 13);
    // The install step brings both faces; the design's text height is 13 at height -11.
    const QFontInfo window(TWidgets::Of(form).font());
    EXPECT_EQ(window.family(), "MS Sans Serif");
    EXPECT_EQ(QFontMetrics(TWidgets::Of(form).font()).height(), 13);
    // Equal terms mean a scale of 1: the text is as tall as the one the form was designed with.
    EXPECT_EQ(form.ScaleNumerator(), form.ScaleDenominator());
    EXPECT_EQ(field.family(), "Liberation Mono");
}

TEST(FormLook, GeometryScalesWithTheFormFontsTextHeight) {
    // Designed for text twice as tall as this system's: everything shrinks by half.
    const QFont font = TWidgets::Of(TTestForm(nullptr)).font();
    const int shown = QFontMetrics(font).height();
    // TextHeight is the one value taken from the system: with a shown height of 13 it becomes 26,
    // which gives the scale 13/26. The font named here has to be the test form's, or the height
    // measured above would belong to another font.
    const std::string text =
        "S: TScaled {\n  ClientWidth: 400\n  ClientHeight: 300\n  BorderStyle: bsSingle\n"
        "  Font.Name: \"MS Sans Serif\"\n  Font.Height: -11\n  TextHeight: " +
        std::to_string(shown * 2) +
        "\n  B: TButton {\n    Left: 10\n    Top: 21\n    Width: 45\n    Height: 50\n  }\n}\n";
    TForm form(nullptr, TFormSource{"TSCALED", text}, {});
    const TControl& button = *form.FindControl("B");
    EXPECT_EQ(form.ScaleNumerator() * 2, form.ScaleDenominator());
    EXPECT_EQ(form.ClientWidth(), 200);
    EXPECT_EQ(form.ClientHeight(), 150);
    // Halves are rounded up: 21 becomes 10.5 and then 11, 45 becomes 22.5 and then 23, while 10
    // and 50 divide evenly into 5 and 25.
    EXPECT_EQ((std::array{button.Left(), button.Top(), button.Width(), button.Height()}), (std::array{5, 11, 23, 25}));
}

}  // namespace
