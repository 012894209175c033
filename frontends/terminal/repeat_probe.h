// Whether the terminal honours the repeat code (CSI n b), found out by asking it: a
// box glyph written with a repeat, then where the cursor stands and, behind that, the
// terminal's attributes (which nearly every terminal answers, so that the wait ends
// as soon as it has). Some terminals pass the code on in a description but repeat
// only after an ASCII character (tmux) or not at all (mosh), whatever the variables
// the environment has or lost on the way (su, sudo, ssh).
#pragma once
#include <string>
#include <string_view>

// The bytes that ask: at the top left corner, a double line and a repeat of it three
// times, a cursor position report, the primary device attributes.
std::string RepeatProbeQuery();

// Reads the terminal's answers out of what comes in; the other bytes are keys typed
// meanwhile and are kept, in order, for the key decoder.
struct RepeatProbe {
  bool answered = false;  // the attributes have come: nothing more to wait for
  bool repeats = false;   // the cursor stood where the repeat puts it
  std::string keys;       // typed bytes that are no part of an answer
  std::string pending;    // an answer's start, waiting for its rest
};

// Takes more input. A sequence split between reads waits in `pending`; an escape
// sequence that is no answer goes to the keys whole.
void FeedRepeatProbe(RepeatProbe& p, std::string_view bytes);

// Ends the wait (its time is up, or the answer has come): what waits unfinished is
// typed keys after all.
void EndRepeatProbe(RepeatProbe& p);
