#include "toolkit/application.h"

#include "form_description.h"
#include "qt_bridge.h"
#include "startup.h"
#include "typeface.h"
#include "widgets.h"

#include <QApplication>
#if KAVREL_QT_DBUS
#include <QDBusConnection>
#endif
#include <QDir>
#include <QEvent>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QImageReader>
#include <QMessageBox>
#include <QPixmap>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <system_error>
#include <thread>

TApplication* Application = nullptr;

namespace {

std::string MessageOf(const std::exception_ptr& Error);

// Closing the main window ends the event loop.
class TQuitWhenClosed : public QObject {
public:
    explicit TQuitWhenClosed(QWidget& Window) : QObject(&Window) { Window.installEventFilter(this); }

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override {
        if (Event->type() == QEvent::Close) QCoreApplication::quit();
        return QObject::eventFilter(Watched, Event);
    }
};

// The error box. A message box is not maximised: asked to be, it is put back
// at once. But on Wayland, where Qt's decoration offers it whatever the hints
// say, the compositor decides, and it ends a client whose maximised surface
// keeps another size: there the box, which fixes its size whenever it is
// shown or its state changes, is free to grow, and maximised stays maximised
// until the decoration restores it.
//
// Minimised, it comes straight back, shown afresh: Qt's Wayland decoration
// draws a minimise button whatever the hints say, and Wayland has no way back
// from minimised but the compositor's own, so a modal box minimised there
// would leave the window it blocks greyed out with nothing to press. A
// Wayland client's own minimise reaches only the box's QWindow (Qt reports it
// as not minimised at once, the protocol having no such state); a manager's
// reaches the widget too, and a window system that says the state late (Qt
// 6.8 offscreen) may minimise the box again after it came back: each is
// answered. A manager that minimises a box's owner with it (openbox) has the
// owner brought back first, or OK would leave nothing on the screen.
class TErrorBox : public QMessageBox {
public:
    using QMessageBox::QMessageBox;

    // Once the box has its QWindow, that is, once shown.
    void WatchItsWindow() {
        QObject::connect(windowHandle(), &QWindow::windowStateChanged, this, [this](Qt::WindowState State) {
            if (State == Qt::WindowMinimized) BringBackSoon();
        });
    }

protected:
    bool event(QEvent* Event) override {
        const bool handled = QMessageBox::event(Event);
        constexpr Qt::WindowStates stretched = Qt::WindowMaximized | Qt::WindowFullScreen;
        if (wayland_) {
            if (maximumSize() != QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX))
                setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        } else if (Event->type() == QEvent::WindowStateChange && (windowState() & stretched)) {
            setWindowState(windowState() & ~stretched);
        }
        if (Event->type() == QEvent::WindowStateChange && (windowState() & Qt::WindowMinimized)) BringBackSoon();
        return handled;
    }

private:
    void BringBackSoon() {
        if (coming_back_) return;
        coming_back_ = true;
        QTimer::singleShot(0, this, [this] {
            coming_back_ = false;
            if (QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr; owner && owner->isMinimized()) {
                owner->setWindowState(owner->windowState() & ~Qt::WindowMinimized);
                owner->show();
            }
            hide();
            setWindowState(windowState() & ~Qt::WindowMinimized);
            show();
            activateWindow();
        });
    }

    const bool wayland_ = QGuiApplication::platformName() == "wayland";
    bool coming_back_ = false;
};

// Qt's event dispatch, with the last line of defence. Every call from Qt into
// the library is guarded (Guarded, in qt_bridge.h), so an exception that
// still gets here has unwound through Qt's own frames, after which Qt says
// its GUI calls are no longer safe: it is said on standard error and the
// program ends, rather than carrying on in a state nobody knows.
class TGuardedApplication : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject* Receiver, QEvent* Event) override {
        try {
            return QApplication::notify(Receiver, Event);
        } catch (...) {
            const std::string line = std::string(program_invocation_short_name) + ": " +
                                     MessageOf(std::current_exception()) +
                                     ". (It escaped into the window system; the program cannot go on.)\n";
            std::fputs(line.c_str(), stderr);
            std::_Exit(ExitEscapedException);
        }
    }
};

std::string MessageOf(const std::exception_ptr& Error) {
    try {
        std::rethrow_exception(Error);
    } catch (const std::exception& error) {
        return error.what();
    } catch (...) {
        return "An error of an unknown kind occurred";
    }
}

// The fonts the forms compiled in name, to be looked for while the window
// system starts. A description at fault is the form's own construction's to
// refuse.
std::vector<TFont> FontsOfTheForms() {
    std::vector<TFont> fonts;
    for (const QString& name : QDir(":/forms").entryList(QDir::Files)) {
        try {
            const TFormSource source = FormResource(name.toStdString());
            const std::vector<TFont> named = FontsNamed(ReadFormDescription(source.Resource, source.Text));
            fonts.insert(fonts.end(), named.begin(), named.end());
        } catch (const EFormDescription&) {}
    }
    return fonts;
}

// The executable's name: it names the program until a title is set, and the
// window class the desktop groups its windows by.
std::string ProgramName() { return program_invocation_short_name; }

// Only the program's name: its command line is nobody's to read.
int argument_count = 1;
std::string program_name = ProgramName();
char* arguments[] = {program_name.data(), nullptr};

// Qt's screen-reader bridge connects to the session bus the first time a
// control says it changed, while the form is built, and the window waits for
// it (for a bus not running, for libdbus trying to start one): the
// connection is begun beside the form instead, on a window system whose Qt
// has the bridge. Joined before Qt goes.
std::jthread ConnectToTheSessionBus() {
#if KAVREL_QT_DBUS
    const QString platform = QGuiApplication::platformName();
    if (platform == "xcb" || platform.startsWith("wayland")) {
        try {
            return std::jthread([] { (void)QDBusConnection::sessionBus(); });
        } catch (const std::system_error&) {
            // Qt connects when it asks, then.
        }
    }
#endif
    return {};
}

}  // namespace

struct TApplication::TWindowSystem {
    TGuardedApplication Qt{argument_count, arguments};
    std::jthread SessionBus = ConnectToTheSessionBus();
};

TApplication::TApplication() : TComponent(nullptr), title_(ProgramName()) {
    // Every guarded call from Qt reports here, to the error box.
    previous_hook_ = SetErrorHook([this](const std::exception_ptr& Error) { ShowException(Error); });
}

TApplication::~TApplication() {
    // The forms go before the window system that draws them.
    forms_.clear();
    window_system_.reset();
    SetErrorHook(std::move(previous_hook_));
}

void TApplication::Initialize() {
    if (window_system_ || QApplication::instance()) return;
    BeginTypefaces(FontsOfTheForms);
    {
        const TDisplayDeadline deadline;
        window_system_ = std::make_unique<TWindowSystem>();
    }
    StartupDone();
    QApplication::setApplicationName(QString::fromStdString(program_name));
    QApplication::setDesktopFileName(QString::fromStdString(desktop_entry_.empty() ? program_name : desktop_entry_));
    QApplication::setQuitOnLastWindowClosed(false);
    StartTypefaces();
    // Read as the pixmaps they are: a reader left to guess would load every
    // image plugin to ask it first.
    QIcon icon;
    for (const char* image : {":/MAINICON/48x48-16.xpm", ":/MAINICON/32x32-16.xpm", ":/MAINICON/16x16-16.xpm",
                              ":/MAINICON/16x16-true.xpm"}) {
        if (!QFile::exists(image)) continue;
        QImageReader reader(image, "xpm");
        reader.setAutoDetectImageFormat(false);
        if (const QImage read = reader.read(); !read.isNull()) icon.addPixmap(QPixmap::fromImage(read));
    }
    if (!icon.isNull()) QApplication::setWindowIcon(icon);
}

void TApplication::Adopt(std::unique_ptr<TForm> Form) {
    TForm* const form = Form.get();
    forms_.push_back(std::move(Form));
    // Only once it is stored: a failed push_back leaves no main form behind.
    if (main_form_) return;
    main_form_ = form;
    new TQuitWhenClosed(TWidgets::Of(*form));  // the window owns it
}

void TApplication::Run() {
    if (!main_form_ || !QApplication::instance()) return;
    main_form_->Show();
    QApplication::exec();
}

void TApplication::SetTitle(const std::string& Title) { title_ = Title; }

void TApplication::ShowException(const std::exception_ptr& Error) {
    // Always a full stop, even after one: the message is shown as it came.
    const std::string text = MessageOf(Error) + ".";
    if (!QApplication::instance()) {
        std::fprintf(stderr, "%s\n", text.c_str());
        return;
    }
    QWidget* owner = main_form_ ? &TWidgets::Of(*main_form_) : nullptr;
    TErrorBox box(QMessageBox::Critical, ToQt(title_), ToQt(text), QMessageBox::Ok, owner);
    box.setTextFormat(Qt::PlainText);
    // A message box: no minimise or maximise button (minimised, it would hide
    // the whole program behind a modal box nobody can see).
    box.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // Its own loop, not exec(): exec() ends when the box is hidden, and a
    // minimised box is hidden and shown again.
    box.setWindowModality(Qt::ApplicationModal);
    QEventLoop loop;
    QObject::connect(&box, &QDialog::finished, &loop, &QEventLoop::quit);
    box.show();
    box.WatchItsWindow();
    loop.exec(QEventLoop::DialogExec);
}
