// The terminal front end: the PC services of textui/pc.h on a modern terminal. The
// keyboard in raw mode goes through the key decoder, the screen through the diff
// writer (flushed only when the program waits and at its end), CGA pictures as
// half-block cells; every way of ending puts the terminal back as it was.
#pragma once
#include <cstddef>

#include "frontends/terminal/output.h"

// Takes over the terminal on the descriptors: terminal description, raw mode,
// alternate screen, signal handlers; installs the PC backend.
//
// Signals: Ctrl-Z and SIGTSTP give the terminal back and stop the program; once it
// is continued it takes the terminal again and draws the whole screen. A hang-up,
// SIGTERM, SIGINT and Ctrl-C end it at its next wait for a key or the clock, after
// the hang-up hook; every other signal that would end the program puts the terminal
// back first and then ends it as the signal does.
void TerminalInstall(int inFd, int outFd);

// What the program does before it ends on a hang-up, a termination or an interrupt
// (saving a course in progress). It runs when the terminal may already be gone: it
// must not wait for keys (a wait then ends the program at once), and nothing it draws
// is shown.
void TerminalSetHangupHook(void (*save)());

// What is said on standard error once the terminal is back, when the game ends on a
// hang-up, a termination or an interrupt (after the hang-up hook): what was saved, the
// recording. Called in the order given; at most four.
void TerminalAtSignalEnd(void (*say)());

// Ends the program: the last flush, the terminal restored and, after a fatal end
// (code other than 0), the non-blank rows of the screen on standard error.
[[noreturn]] void TerminalExit(int code);

// Puts the terminal back as it was found (raw mode off, main screen, cursor shown).
void TerminalRestore();

// Sends the screen's changes now (normally done by the waits).
void TerminalFlush();

// For measurements: bytes written to the terminal so far, the writer's view of the
// terminal, and the capabilities in use.
std::size_t TerminalBytesWritten();
const TermState& TerminalWriterState();
const TermCaps& TerminalCapabilities();
