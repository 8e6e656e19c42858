// The application object: forms it creates, the event loop, the error box.
#include "gui_testing.h"
#include "test_form.h"
#include "toolkit/application.h"
#include "toolkit/src/widgets.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QWindow>

#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>

namespace {

class ApplicationObject : public testing::Test {
protected:
    void SetUp() override { application->SetTitle("Test Title"); }
    TTestApplication application;
};

class TWatchedForm;
TWatchedForm* Watched = nullptr;  // the global reference, as the window has Form1

// Notes where the global reference pointed when its constructor body ran.
class TWatchedForm : public TTestForm {
public:
    explicit TWatchedForm(TComponent* Owner) : TTestForm(Owner), ReferenceInBody(Watched) {}
    TWatchedForm* ReferenceInBody;
};

TEST_F(ApplicationObject, CreateFormPointsTheReferenceAtTheFormBeforeItsBodyRuns) {
    application->CreateForm(Watched);
    ASSERT_NE(Watched, nullptr);
    EXPECT_EQ(Watched->ReferenceInBody, Watched);
    EXPECT_EQ(application->MainForm(), Watched) << "the first form is the main window";

    TWatchedForm* first = Watched;
    application->CreateForm(Watched);
    EXPECT_EQ(Watched->ReferenceInBody, Watched);
    EXPECT_NE(Watched, first);
    EXPECT_EQ(application->MainForm(), first) << "later forms are not the main window";
}

class TBrokenForm : public TForm {
public:
    explicit TBrokenForm(TComponent* Owner) : TForm(Owner, TFormSource{"TBROKENFORM", "Broken: TBrokenForm {"}, {}) {}
};

TEST_F(ApplicationObject, FailedCreationLeavesNoFormBehind) {
    TBrokenForm* broken = reinterpret_cast<TBrokenForm*>(0x1);
    EXPECT_THROW(application->CreateForm(broken), EFormDescription);
    EXPECT_EQ(broken, nullptr);
    EXPECT_EQ(application->MainForm(), nullptr);
}

TEST_F(ApplicationObject, RunShowsTheMainWindowAndReturnsWhenItCloses) {
    TTestForm* form = nullptr;
    application->CreateForm(form);
    bool shown_while_running = false;
    QTimer::singleShot(0, [&] {
        shown_while_running = form->Visible();
        form->Close();
    });
    application->Run();
    EXPECT_TRUE(shown_while_running);
    EXPECT_FALSE(form->Visible());
}

struct BoxCase {
    const char* name;
    std::function<void()> raise;
    QString text;
};

TEST_F(ApplicationObject, ExceptionFromAHandlerIsShownAndTheProgramCarriesOn) {
    TTestForm* form = nullptr;
    application->CreateForm(form);
    ShowActive(*form);
    const BoxCase cases[] = {
        {"plain", [] { throw std::runtime_error("Something broke"); }, "Something broke."},
        {"already ending in a stop", [] { throw std::logic_error("Ends here."); }, "Ends here.."},
        {"not a std::exception", [] { throw 42; }, "An error of an unknown kind occurred."},
    };
    for (const BoxCase& c : cases) {
        SCOPED_TRACE(c.name);
        form->ButtonAction = c.raise;
        const auto box = CatchNextBox();
        Click(*form->Button1);
        ASSERT_TRUE(box->has_value());
        EXPECT_EQ((*box)->Text, c.text);
        EXPECT_EQ((*box)->Title, "Test Title");
        EXPECT_EQ((*box)->Icon, QMessageBox::Critical);
        EXPECT_EQ((*box)->Buttons, QMessageBox::Ok);
        EXPECT_EQ((*box)->Owner, &TWidgets::Of(*form));
        EXPECT_TRUE((*box)->Modal);
    }
    form->ButtonAction = nullptr;
    const int clicks = form->ButtonClicks;
    Click(*form->Button1);
    EXPECT_EQ(form->ButtonClicks, clicks + 1) << "the window goes on answering";
}

// Any way Qt calls into the library is guarded like a button's click: here an
// up-down arrow writes its buddy, whose OnChange throws.
TEST_F(ApplicationObject, ExceptionFromAnUpDownArrowIsShownToo) {
    TTestForm* form = nullptr;
    application->CreateForm(form);
    ShowActive(*form);
    form->CountAction = [] { throw std::runtime_error("Count broke"); };
    const auto box = CatchNextBox();
    QTest::mouseClick(TWidgets::Of(*form->Spin).findChild<QToolButton*>("up"), Qt::LeftButton);
    ASSERT_TRUE(box->has_value()) << "no error box";
    EXPECT_EQ((*box)->Text, "Count broke.");
    EXPECT_EQ(form->Count->Text(), "17") << "what was done before the fault stays done";
    form->CountAction = nullptr;
}

// The memo shows the lines a handler added before it failed, already when the
// box comes up; and the box is a message box, with nothing to minimise.
TEST_F(ApplicationObject, ErrorBoxComesAfterTheMemoShowsWhatTheHandlerAdded) {
    TTestForm* form = nullptr;
    application->CreateForm(form);
    ShowActive(*form);
    form->Memo1->SetText("header");
    form->ButtonAction = [form] {
        form->Memo1->Lines().Add("row 0");
        form->Memo1->Lines().Add("row 1");
        throw std::runtime_error("Stopped");
    };
    QString shown_at_box;
    const auto box = CatchNextBox([&] { shown_at_box = TWidgets::Of(*form->Memo1).toPlainText(); });
    Click(*form->Button1);
    ASSERT_TRUE(box->has_value());
    EXPECT_EQ(shown_at_box, "header\nrow 0\nrow 1");
    EXPECT_FALSE((*box)->Flags.testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE((*box)->Flags.testFlag(Qt::WindowMaximizeButtonHint));
    form->ButtonAction = nullptr;
    // Outside a handler a line shows at once.
    form->Memo1->Lines().Add("row 2");
    EXPECT_EQ(TWidgets::Of(*form->Memo1).toPlainText(), "header\nrow 0\nrow 1\nrow 2");
}

// A decoration may offer minimise whatever the box's hints say: minimised,
// the box comes straight back, still modal, and OK still closes it. Shown
// afresh: on Wayland Qt says at once that a window it minimised is not
// minimised, so only a new showing brings it back from the compositor.
TEST_F(ApplicationObject, AMinimisedErrorBoxComesBack) {
    struct TShowings : QObject {
        int Count = 0;
        bool eventFilter(QObject*, QEvent* Event) override {
            if (Event->type() == QEvent::Show) ++Count;
            return false;
        }
    };
    TTestForm* form = nullptr;
    application->CreateForm(form);
    ShowActive(*form);
    bool back = false;
    int showings = 0;
    const auto box = CatchNextBox([&] {
        QWidget* shown = QApplication::activeModalWidget();
        TShowings watch;
        shown->installEventFilter(&watch);
        // As Qt's Wayland decoration does it.
        shown->windowHandle()->setWindowState(Qt::WindowMinimized);
        QTest::qWait(50);
        back = QTest::qWaitFor(
            [&] { return QApplication::activeModalWidget() == shown && shown->isVisible() && !shown->isMinimized(); },
            2000);
        showings = watch.Count;
        shown->removeEventFilter(&watch);
    });
    application->ShowException(std::make_exception_ptr(std::runtime_error("x")));
    ASSERT_TRUE(box->has_value());
    EXPECT_TRUE(back);
    EXPECT_GE(showings, 1) << "the box was not shown afresh";
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// A decoration may offer maximise too (Qt's on Wayland): the program goes on
// and the box stays the modal one (a compositor that holds a maximised
// surface to its size ends a client that draws another). Where the program
// decides, the box is put back at its size.
TEST_F(ApplicationObject, AMaximisedErrorBoxKeepsItsSizeAndTheProgramRuns) {
    TTestForm* form = nullptr;
    application->CreateForm(form);
    ShowActive(*form);
    bool back = false;
    const auto box = CatchNextBox([&] {
        QWidget* shown = QApplication::activeModalWidget();
        const QSize size = shown->size();
        shown->windowHandle()->setWindowState(Qt::WindowMaximized);
        QTest::qWait(50);
        if (QGuiApplication::platformName() == "wayland") {
            // Whether it is maximised is the compositor's to say (weston does,
            // mutter now and then declines a dialog): the program lives on and
            // the box stays up either way. weston-input-check clicks it there.
            (void)QTest::qWaitFor([&] { return shown->isMaximized() && shown->size() != size; }, 3000);
            QTest::qWait(200);
            back = QApplication::activeModalWidget() == shown && shown->isVisible();
        } else {
            back = QTest::qWaitFor([&] { return !shown->isMaximized() && shown->size() == size; }, 3000);
        }
    });
    application->ShowException(std::make_exception_ptr(std::runtime_error("x")));
    ASSERT_TRUE(box->has_value());
    EXPECT_TRUE(back) << "the box is not as it should be after maximise";
}

TEST(EscapedException, EndsTheProgramWithOneLine) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct TThrower : QObject {
        bool event(QEvent*) override { throw std::runtime_error("Got past every guard"); }
    };
    EXPECT_EXIT(
        {
            TThrower thrower;
            QEvent event(QEvent::User);
            QCoreApplication::sendEvent(&thrower, &event);
        },
        testing::ExitedWithCode(ExitEscapedException),
        "Got past every guard\\. \\(It escaped into the window system; the program cannot go on\\.\\)");
}

// Over-aligned forms are allocated as a new-expression would, so the owner's
// plain delete is the right one (ASan would see a mismatch).
class alignas(64) TAlignedForm : public TTestForm {
public:
    using TTestForm::TTestForm;
};

TEST_F(ApplicationObject, CreateFormRespectsTheFormsAlignment) {
    TAlignedForm* form = nullptr;
    application->CreateForm(form);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(form) % 64, 0u);
}

// Messages are single-byte texts in the default code page, as titles are.
TEST_F(ApplicationObject, ErrorBoxShowsTheMessagesSingleByteText) {
    const auto box = CatchNextBox();
    application->ShowException(std::make_exception_ptr(std::runtime_error("caf\xE9 \x80")));
    ASSERT_TRUE(box->has_value());
    EXPECT_EQ((*box)->Text, QString::fromUtf8("caf\xC3\xA9 \xE2\x82\xAC."));
}

TEST_F(ApplicationObject, TitleCaptionsTheErrorBox) {
    application->SetTitle("Another");
    const auto box = CatchNextBox();
    application->ShowException(std::make_exception_ptr(std::runtime_error("x")));
    ASSERT_TRUE(box->has_value());
    EXPECT_EQ((*box)->Title, "Another");
    EXPECT_EQ(application->Title(), "Another");
}

}  // namespace
