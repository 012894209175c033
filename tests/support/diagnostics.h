// The text machine's own error messages (a position off the screen, a record-file
// error, a bad random range) are never part of a correct screen. A position or random
// message fails the test as soon as it is written, in process or in a replay. A
// record-file line the game writes by design for a missing or short file (a fresh
// directory's seed file, a history record not yet written) and draws over at once; it
// fails the test when it is still on a screen the test sees (every screen a replay
// prints, every screen of a DialogTest at a key wait and at its end). A test that
// provokes one on purpose holds an AllowDiagnostics while it does.
#pragma once
#include <string>
#include <vector>

#include "textui/pc.h"

struct AllowDiagnostics {
  AllowDiagnostics();
  ~AllowDiagnostics();
  AllowDiagnostics(const AllowDiagnostics&) = delete;
  AllowDiagnostics& operator=(const AllowDiagnostics&) = delete;
};

// The replay runner's option that names each diagnostic on standard error, and the
// line it writes before the text.
inline constexpr const char* kReplayDiagnosticsOption = " --diagnostics";
inline constexpr const char* kReplayDiagnosticLine = "zlatovrat-replay: diagnostic: ";

// Records a failure for each diagnostic a replay's output names and each screen row
// (UTF-8) that shows one, unless the test allowed them.
void CheckReplayDiagnostics(const std::string& output,
                            const std::vector<std::vector<std::string>>& screens);
// The same for screens seen in process; allowed for the rest of the test once an
// AllowDiagnostics was held in it.
void CheckScreensShowNoDiagnostic(const std::vector<TextScreen>& screens);
