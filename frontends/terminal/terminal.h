// The terminal front end: the PC services of textui/pc.h on a modern terminal. The
// keyboard in raw mode goes through the key decoder, the screen through the diff
// writer (flushed only when the program waits and at its end), CGA pictures as
// half-block cells; every way of ending puts the terminal back as it was.
#pragma once
#include <cstddef>

#include "frontends/terminal/output.h"

// Takes over the terminal on the descriptors: terminal description, raw mode,
// alternate screen, signal handlers; installs the PC backend.
void TerminalInstall(int inFd, int outFd);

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
