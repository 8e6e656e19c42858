// Three programs in one, for timing start-up and weighing memory:
//   kavrel   the real window, from its description, through the window library
//   plain    the same sixteen controls built directly in Qt code, in the
//            form's faces (the floor)
//   empty    an empty Qt window of the same size
// Each quits as soon as its window is first exposed; with --go it first runs
// the 256-cycle listing into its memo.
//   plain-window, window   the plain controls and the empty window centred
//            on the screen, staying open (for first_paint, which stops each
//            once it has painted)
#include "model/generator.h"
#include "toolkit/application.h"
#include "ui/Unit1.h"

#include <QApplication>
#include <QCheckBox>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSpinBox>
#include <QStandardPaths>
#include <QWindow>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>

namespace {

// Calls `Then` once, at the first exposure of any window.
class TFirstExposure : public QObject {
public:
    explicit TFirstExposure(std::function<void()> Then) : then_(std::move(Then)) {}
    bool eventFilter(QObject* Watched, QEvent* Event) override {
        if (then_ && Event->type() == QEvent::Expose) {
            if (auto* window = qobject_cast<QWindow*>(Watched); window && window->isExposed()) {
                auto then = std::move(then_);
                then_ = nullptr;
                QMetaObject::invokeMethod(qApp, then, Qt::QueuedConnection);
            }
        }
        return false;
    }

private:
    std::function<void()> then_;
};

std::string Listing256() {
    std::string text = TraceHeader;
    for (const TTraceRow& row : RunGenerator(1, 8, 1, ctEqualTo, 256)) text += "\n" + FormatTraceRow(row);
    return text;
}

int Kavrel(bool Go) {
    TApplication application;
    Application = &application;
    application.Initialize();
    application.CreateForm(Form1);
    TFirstExposure watch([Go] {
        if (Go) {
            Form1->Edit4->SetText("256");
            Form1->Button1->Click();
        }
        Form1->Close();
    });
    qApp->installEventFilter(&watch);
    application.Run();
    Application = nullptr;
    return 0;
}

// The window's faces as a plain Qt program finds them: the design's sans
// serif registered from where Debian installs it, the fields' face by name.
void UseTheFormsFaces(QApplication& Application) {
    for (const char* face : {"wine/fonts/ms_sans_serif.ttf", "wine/fonts/tahoma.ttf"}) {
        const QString path = QStandardPaths::locate(QStandardPaths::GenericDataLocation, face);
        if (!path.isEmpty()) QFontDatabase::addApplicationFont(path);
    }
    QFont form("MS Sans Serif");
    form.setPixelSize(11);
    Application.setFont(form);
}

// The same sixteen controls as the window, placed as it places them, in
// plain Qt code. The memo is returned for --go.
QPlainTextEdit* BuildPlain(QWidget& window) {
    window.setWindowTitle("Kavrel Model");
    window.setFixedSize(492, 420);
    QFont field("Courier New");
    field.setStyleHint(QFont::TypeWriter);
    field.setPixelSize(13);
    const auto place = [&](QWidget* widget, int x, int y, int w, int h) {
        widget->setParent(&window);
        widget->setGeometry(x, y, w, h);
    };
    auto* edit1 = new QLineEdit("00000001");
    auto* edit2 = new QLineEdit("00001000");
    auto* edit3 = new QLineEdit("00000001");
    for (QLineEdit* edit : {edit1, edit2, edit3}) {
        edit->setMaxLength(8);
        edit->setFont(field);
    }
    edit1->setEnabled(false);
    place(edit1, 40, 28, 81, 24);
    place(edit2, 40, 80, 81, 24);
    place(edit3, 40, 136, 81, 24);
    place(new QLabel("Shift Register"), 32, 12, 101, 13);
    place(new QLabel("Polynomial Register"), 32, 64, 101, 13);
    place(new QLabel("Seed Register"), 40, 120, 81, 13);
    auto* radio1 = new QRadioButton("\"Equal To\"");
    radio1->setChecked(true);
    place(radio1, 16, 216, 129, 17);
    place(new QRadioButton("\"Less Than or Equal\""), 16, 236, 129, 17);
    auto* memo = new QPlainTextEdit("ShiftRegister  OutputBS CompareOut");
    memo->setFont(field);
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    place(memo, 148, 8, 337, 409);
    place(new QPushButton("Go!"), 12, 312, 45, 49);
    auto* count = new QSpinBox;
    count->setFont(field);
    count->setRange(0, 256);
    count->setValue(16);
    place(count, 80, 332, 56, 24);  // the edit and its arrows in one
    place(new QLabel("Compare Type"), 20, 192, 85, 13);
    place(new QRadioButton("\"Less Than\""), 16, 256, 129, 17);
    place(new QLabel("Numb.of cycles"), 60, 312, 85, 13);
    place(new QCheckBox, 16, 34, 13, 13);
    return memo;
}

void CentreOnTheScreen(QWidget& window) {
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    window.move((screen.width() - window.width()) / 2, (screen.height() - window.height()) / 2);
}

int Plain(bool Go, bool Stay) {
    int argc = 1;
    char name[] = "plain";
    char* argv[] = {name, nullptr};
    QApplication application(argc, argv);
    UseTheFormsFaces(application);
    QWidget window;
    QPlainTextEdit* memo = BuildPlain(window);
    TFirstExposure watch([&] {
        if (Go) memo->setPlainText(QString::fromStdString(Listing256()));
        QApplication::quit();
    });
    if (Stay) CentreOnTheScreen(window);
    else application.installEventFilter(&watch);
    window.show();
    return QApplication::exec();
}

int Empty(bool Stay) {
    int argc = 1;
    char name[] = "empty";
    char* argv[] = {name, nullptr};
    QApplication application(argc, argv);
    QWidget window;
    window.setFixedSize(492, 420);
    TFirstExposure watch([] { QApplication::quit(); });
    if (Stay) CentreOnTheScreen(window);
    else application.installEventFilter(&watch);
    window.show();
    return QApplication::exec();
}

}  // namespace

int main(int argc, char** argv) {
    const bool go = argc > 2 && std::strcmp(argv[2], "--go") == 0;
    if (argc > 1 && std::strcmp(argv[1], "kavrel") == 0) return Kavrel(go);
    if (argc > 1 && std::strcmp(argv[1], "plain") == 0) return Plain(go, false);
    if (argc > 1 && std::strcmp(argv[1], "empty") == 0) return Empty(false);
    if (argc > 1 && std::strcmp(argv[1], "plain-window") == 0) return Plain(false, true);
    if (argc > 1 && std::strcmp(argv[1], "window") == 0) return Empty(true);
    std::fprintf(stderr, "usage: startup_programs kavrel|plain|empty [--go] | plain-window|window\n");
    return 2;
}
