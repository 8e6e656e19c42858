// The process before and while the window system starts: what can go wrong
// there is said in one line, and the program ends instead of aborting or
// hanging.
#pragma once

// Opens closed standard descriptors on /dev/null and takes Qt's messages
// until StartupDone.
void GuardStartup();

// The window system is up: messages held back go to Qt's own handler.
void StartupDone();

// How long the window system may take to answer once connected.
inline constexpr unsigned DisplayDeadlineSeconds = 5;

// While one lives, a display that accepts the connection and then never
// answers ends the program after DisplayDeadlineSeconds, in one line that
// names it, with exit code 1.
class TDisplayDeadline {
public:
    TDisplayDeadline();
    ~TDisplayDeadline();
    TDisplayDeadline(const TDisplayDeadline&) = delete;
    TDisplayDeadline& operator=(const TDisplayDeadline&) = delete;
};
