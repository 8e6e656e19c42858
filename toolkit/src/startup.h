// The process before and while the window system starts: what can go wrong
// there is said in one line, and the program ends instead of aborting or
// hanging.
#pragma once

// Opens closed standard descriptors on /dev/null and takes Qt's messages
// until StartupDone.
void GuardStartup();

// The window system is up: messages held back go to Qt's own handler.
void StartupDone();
