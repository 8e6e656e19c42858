#include "startup.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

struct THeldMessage {
    QtMsgType Type;
    QString Category;
    QString Text;
};

// Qt calls the handler from whichever thread has something to say.
std::mutex guard;
QtMessageHandler qt_handler = nullptr;
bool starting = true;
std::vector<THeldMessage> held;

std::string Variable(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// Where the window was to go, as the user set it.
std::string Destination() {
    if (const std::string platform = Variable("QT_QPA_PLATFORM"); !platform.empty())
        return " (platform \"" + platform + "\")";
    if (const std::string display = Variable("DISPLAY"); !display.empty()) return " on display \"" + display + "\"";
    if (const std::string wayland = Variable("WAYLAND_DISPLAY"); !wayland.empty())
        return " on Wayland display \"" + wayland + "\"";
    return "";
}

[[noreturn]] void Fail(const std::string& what, const QString& fault) {
    std::string line = std::string(program_invocation_short_name) + ": " + what + ": " +
                       fault.section('\n', 0, 0).trimmed().toStdString() + "\n";
    (void)!::write(STDERR_FILENO, line.data(), line.size());
    std::_Exit(1);
}

void Messages(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    // A thread that cannot start leaves a window that never answers. Qt 6.4
    // and 6.8 say "QThread::start: Thread creation error (...)"; the part
    // matched is what both share, and a version that words it otherwise is
    // left to the display's deadline (startup.h).
    if (text.contains("Thread creation error")) Fail("cannot start the window system's threads", text);
    std::unique_lock lock(guard);
    if (starting) {
        const QString category = context.category ? QString::fromLatin1(context.category) : QString();
        if (type == QtFatalMsg) {
            // The platform's own warning names the fault best (could not connect to display :99).
            for (const THeldMessage& message : held)
                if (message.Category.startsWith("qt.qpa")) Fail("cannot show the window" + Destination(), message.Text);
            Fail("cannot show the window" + Destination(), text);
        }
        if (category.startsWith("qt.qpa")) {
            held.push_back({type, category, text});
            return;
        }
    }
    const QtMessageHandler handler = qt_handler;
    lock.unlock();
    if (handler) handler(type, context, text);
}

void OpenStandardDescriptors() {
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        // open takes the lowest free descriptor, which is this one.
        const int opened = ::open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
        if (opened >= 0 && opened != fd) ::close(opened);
    }
}

// Made before the alarm is set: the handler may only write it.
char deadline_line[512];
std::size_t deadline_line_size = 0;
struct sigaction alarm_before {};

void DeadlinePassed(int) {
    (void)!::write(STDERR_FILENO, deadline_line, deadline_line_size);
    ::_exit(1);
}

}  // namespace

TDisplayDeadline::TDisplayDeadline() {
    const std::string line = std::string(program_invocation_short_name) + ": cannot show the window" + Destination() +
                             ": no answer within " + std::to_string(DisplayDeadlineSeconds) + " seconds\n";
    deadline_line_size = std::min(line.size(), sizeof deadline_line);
    std::memcpy(deadline_line, line.data(), deadline_line_size);
    struct sigaction action {};
    action.sa_handler = DeadlinePassed;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGALRM, &action, &alarm_before);
    ::alarm(DisplayDeadlineSeconds);
}

TDisplayDeadline::~TDisplayDeadline() {
    ::alarm(0);
    ::sigaction(SIGALRM, &alarm_before, nullptr);
}

void GuardStartup() {
    OpenStandardDescriptors();
    const std::lock_guard lock(guard);
    starting = true;
    qt_handler = qInstallMessageHandler(Messages);
}

void StartupDone() {
    std::vector<THeldMessage> said;
    QtMessageHandler handler = nullptr;
    {
        const std::lock_guard lock(guard);
        starting = false;
        said.swap(held);
        handler = qt_handler;
    }
    for (const THeldMessage& message : said) {
        const QByteArray category = message.Category.toLatin1();
        const QMessageLogContext context(nullptr, 0, nullptr, category.constData());
        if (handler) handler(message.Type, context, message.Text);
    }
}
