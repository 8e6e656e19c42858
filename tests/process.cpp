/*
 * Runs a program as a child process for a test, under time, output and resource limits, and hands
 * back its output and exit code. RunProcess reads standard output and error through two pipes;
 * RunOnTerminal gives the program a pseudo-terminal and can type Ctrl-C at it. Both prepare the
 * argument and environment strings before the fork, read until the output ends or a limit is
 * broken, then leave the ending to Reaped. A broken time or output limit becomes a test failure
 * with the result still returned, while a failed fork throws.
 */
#include "process.h"

#include <gtest/gtest.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <stdexcept>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

extern char** environ;

namespace {

// What a program a test runs may write to files of its own, and its CPU time:
// a backstop for what the pipes and the clock do not see. The file bound is the
// soft limit: a compiler (tests/scratch.sh's `compiling`) may take the hard one
// for its own files, a precompiled header among them.
constexpr rlim_t FileSizeLimit = rlim_t{64} << 20;
constexpr rlim_t CompilerFileSizeLimit = rlim_t{1} << 30;
// Counts processor time, so a program that merely sleeps does not reach it; the deadline covers
// that.
constexpr rlim_t CpuSecondsLimit = 120;

// Owns both ends of a pipe, -1 marking a closed one. Close-on-exec leaves the program only the
// copies dup2 makes, so no stray write end delays the end of file and no stray read end keeps a
// closed pipe alive.
struct TPipe {
    int Read = -1, Write = -1;
    TPipe() {
        int ends[2];
        if (::pipe2(ends, O_CLOEXEC) != 0) throw std::runtime_error("cannot make a pipe");
        Read = ends[0];
        Write = ends[1];
    }
    ~TPipe() {
        for (const int fd : {Read, Write})
            if (fd >= 0) ::close(fd);
    }
    TPipe(const TPipe&) = delete;
    TPipe& operator=(const TPipe&) = delete;
};

// The -1 keeps the destructor from closing the end again and makes poll pass over it.
void CloseEnd(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

// Inherited entries that are unset or replaced are dropped before the replacements are appended,
// so no stale value stands ahead of a new one. A name given in both lists ends up set.
std::vector<std::string> EnvironmentFor(const TProcessOptions& options) {
    std::vector<std::string> environment;
    for (char** entry = environ; *entry; ++entry) {
        const std::string text = *entry;
        const std::string name = text.substr(0, text.find('='));
        bool dropped = false;
        for (const std::string& unset : options.Unset) dropped = dropped || name == unset;
        for (const std::string& set : options.Environment) dropped = dropped || set.starts_with(name + "=");
        if (!dropped) environment.push_back(text);
    }
    environment.insert(environment.end(), options.Environment.begin(), options.Environment.end());
    return environment;
}

// The pointers lead into the strings themselves, so texts must outlive them and stay unchanged
// until exec. The closing null ends the list for execvpe.
std::vector<char*> Pointers(std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    for (std::string& text : texts) pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

// In the child, before exec: async-signal-safe.
void SetLimits() {
    const rlimit file_size{FileSizeLimit, CompilerFileSizeLimit}, cpu{CpuSecondsLimit, CpuSecondsLimit};
    ::setrlimit(RLIMIT_FSIZE, &file_size);
    ::setrlimit(RLIMIT_CPU, &cpu);
}

std::string Described(const std::string& program, const std::vector<std::string>& args) {
    std::string text = program;
    for (const std::string& arg : args) text += " " + arg;
    return text.size() > 200 ? text.substr(0, 200) + "..." : text;
}

// The program's status once it has ended: killed at once with the fault said
// where one was found, else waited for and killed past its deadline.
int Reaped(pid_t pid, const std::string& fault, std::chrono::steady_clock::time_point deadline,
           const std::string& program, const std::vector<std::string>& args, const TProcessOptions& options,
           TProcessResult& result) {
    // The negative pid aims at the process group, which the program leads under both callers, so
    // children it started in that group die with it.
    if (!fault.empty()) {
        ::kill(-pid, SIGKILL);
        result.Killed = true;
        ADD_FAILURE() << Described(program, args) << " " << fault << "; it was killed";
    }
    int status = 0;
    // Polled rather than blocked on, so the deadline still counts after the output has ended. A
    // killed program is waited for too, or it would stay a zombie.
    while (::waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline && !result.Killed) {
            ::kill(-pid, SIGKILL);
            result.Killed = true;
            ADD_FAILURE() << Described(program, args) << " ran past its time limit of " << options.TimeLimit.count()
                          << " ms; it was killed";
        }
        ::usleep(1000);
    }
    return status;
}

}  // namespace

TProcessResult RunProcess(const std::string& program, const std::vector<std::string>& args,
                          const TProcessOptions& options) {
    std::vector<std::string> argv_texts = {program};
    argv_texts.insert(argv_texts.end(), args.begin(), args.end());
    std::vector<std::string> environment = EnvironmentFor(options);
    const std::vector<char*> argv = Pointers(argv_texts);
    const std::vector<char*> envp = Pointers(environment);

    TPipe out, err;
    // With the read end gone from both processes, a write to standard output raises SIGPIPE, or
    // fails with EPIPE where that signal is ignored.
    if (options.Stdout == TStandardOutput::ClosedPipe) CloseEnd(out.Read);
    const int dev_full = options.Stdout == TStandardOutput::DevFull ? ::open("/dev/full", O_WRONLY | O_CLOEXEC) : -1;
    const int dev_null = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    // Taken before the fork: if the parent dies before the child's prctl call, no death signal
    // comes, and only a changed getppid tells the child.
    const pid_t parent = ::getpid();

    const pid_t pid = ::fork();
    if (pid < 0) throw std::runtime_error("cannot fork");
    if (pid == 0) {
        // Only async-signal-safe calls from here to exec.
        ::setpgid(0, 0);  // its own group, so that a kill reaches a whole pipeline
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != parent) ::_exit(127);  // the test died already
        SetLimits();
        if (options.IgnoreSigpipe) ::signal(SIGPIPE, SIG_IGN);
        ::dup2(dev_null, STDIN_FILENO);
        switch (options.Stdout) {
            case TStandardOutput::Pipe:
            case TStandardOutput::ClosedPipe: ::dup2(out.Write, STDOUT_FILENO); break;
            case TStandardOutput::DevFull: ::dup2(dev_full, STDOUT_FILENO); break;
            case TStandardOutput::Closed: ::close(STDOUT_FILENO); break;
        }
        ::dup2(err.Write, STDERR_FILENO);
        ::execvpe(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
    ::setpgid(pid, pid);  // as the child does, whichever runs first
    // The parent's own write ends must go, or the reads below would never see the end of file.
    CloseEnd(out.Write);
    CloseEnd(err.Write);
    if (dev_full >= 0) ::close(dev_full);
    if (dev_null >= 0) ::close(dev_null);

    TProcessResult result;
    std::string fault;
    const auto deadline = std::chrono::steady_clock::now() + options.TimeLimit;
    const std::size_t out_limit = options.ReadOnly.value_or(options.OutputLimit);
    while (out.Read >= 0 || err.Read >= 0) {
        // Worked out anew each turn, so that steady output cannot stretch the deadline.
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            fault = "ran past its time limit of " + std::to_string(options.TimeLimit.count()) + " ms";
            break;
        }
        std::array<pollfd, 2> fds = {{{out.Read, POLLIN, 0}, {err.Read, POLLIN, 0}}};
        if (::poll(fds.data(), fds.size(), static_cast<int>(left.count())) < 0 && errno != EINTR) break;
        for (std::size_t i = 0; i < fds.size(); ++i) {
            if (fds[i].fd < 0 || fds[i].revents == 0) continue;
            std::string& text = i == 0 ? result.Out : result.Err;
            int& fd = i == 0 ? out.Read : err.Read;
            const std::size_t limit = i == 0 ? out_limit : options.OutputLimit;
            char block[65536];
            const ssize_t got = ::read(fd, block, sizeof block);
            if (got <= 0) {
                CloseEnd(fd);
                continue;
            }
            text.append(block, static_cast<std::size_t>(got));
            if (text.size() < limit) continue;
            text.resize(limit);
            if (i == 0 && options.ReadOnly) {
                CloseEnd(fd);  // a reader that has what it wanted
                continue;
            }
            fault = std::string("wrote more than ") + std::to_string(limit) + " bytes to standard " +
                    (i == 0 ? "output" : "error");
            // Both ends become -1, which ends the outer loop. If standard error was ready in the
            // same turn, its read on -1 fails and adds nothing.
            CloseEnd(out.Read);
            CloseEnd(err.Read);
        }
    }
    // A reader that closed early leaves the program to end by itself; the clock still counts.
    const int status = Reaped(pid, fault, deadline, program, args, options, result);
    // A death by signal is reported the way a shell does it: SIGKILL, number 9, becomes 137.
    result.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    // The child exits with 127 and no message when exec fails. A shell that cannot find a command
    // also returns 127 but normally says so on standard error, so it is not reported here.
    if (WIFEXITED(status) && WEXITSTATUS(status) == 127 && result.Err.empty())
        ADD_FAILURE() << "cannot run " << program;
    return result;
}

// Standard output and error share the terminal and arrive mixed in Out, while Err is left alone.
// The Stdout, ReadOnly and IgnoreSigpipe options are not consulted.
TProcessResult RunOnTerminal(const std::string& program, const std::vector<std::string>& args,
                             const std::string& ctrl_c_after, const TProcessOptions& options) {
    std::vector<std::string> argv_texts = {program};
    argv_texts.insert(argv_texts.end(), args.begin(), args.end());
    std::vector<std::string> environment = EnvironmentFor(options);
    const std::vector<char*> argv = Pointers(argv_texts);
    const std::vector<char*> envp = Pointers(environment);
    termios modes{};
    modes.c_iflag = ICRNL;
    modes.c_cflag = CS8 | CREAD;
    modes.c_lflag = ISIG | ICANON;  // Ctrl-C is SIGINT; no echo, no output processing
    // Must be the byte written to the terminal below; ISIG turns it into SIGINT for the foreground
    // process group.
    modes.c_cc[VINTR] = 3;
    ::cfsetspeed(&modes, B38400);
    winsize size{24, 80, 0, 0};
    const int dev_null = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    const pid_t parent = ::getpid();

    int terminal = -1;
    // A session leader also leads its own process group, so the group kill in Reaped works here
    // without setpgid.
    const pid_t pid = ::forkpty(&terminal, nullptr, &modes, &size);  // the child leads a session on it
    if (pid < 0) throw std::runtime_error("cannot make a terminal");
    if (pid == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != parent) ::_exit(127);
        SetLimits();
        ::dup2(dev_null, STDIN_FILENO);
        ::execvpe(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
    if (dev_null >= 0) ::close(dev_null);
    ::fcntl(terminal, F_SETFD, FD_CLOEXEC);

    TProcessResult result;
    std::string fault;
    bool typed = false;
    const auto deadline = std::chrono::steady_clock::now() + options.TimeLimit;
    while (terminal >= 0) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            fault = "ran past its time limit of " + std::to_string(options.TimeLimit.count()) + " ms";
            break;
        }
        pollfd fd{terminal, POLLIN, 0};
        if (::poll(&fd, 1, static_cast<int>(left.count())) < 0 && errno != EINTR) break;
        if (fd.revents == 0) continue;
        char block[65536];
        const ssize_t got = ::read(terminal, block, sizeof block);
        if (got <= 0) break;  // EIO: every writer has closed it
        result.Out.append(block, static_cast<std::size_t>(got));
        if (result.Out.size() > options.OutputLimit) {
            fault = "wrote more than " + std::to_string(options.OutputLimit) + " bytes to its terminal";
            break;
        }
        // All the output so far is searched, so a text split between two reads is still found, and
        // typed limits the keystroke to one.
        if (!typed && result.Out.find(ctrl_c_after) != std::string::npos) {
            (void)!::write(terminal, "\x03", 1);
            typed = true;
        }
    }
    // The program is reaped before the terminal is closed, because closing this side hangs up the
    // session and a SIGHUP could change the status.
    const int status = Reaped(pid, fault, deadline, program, args, options, result);
    ::close(terminal);
    result.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return result;
}
