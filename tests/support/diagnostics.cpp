/*
 * Fails a test when an error message of the text machine gets onto the screen. Watch judges each
 * message as it is written in process, while CheckReplayDiagnostics picks the marked lines out of
 * a replay's output. Screens from either source end in CheckRows, which searches them for the
 * known texts. Watch needs a leave held at that moment; the other checks accept one held earlier
 * in the same test.
 */
#include "tests/support/diagnostics.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

// A count rather than a flag, so that leaves may nest: the inner one's end does not cancel the
// outer.
int allowed = 0;             // AllowDiagnostics held now
// Stays set after the leave has ended, because screens may be checked only later.
bool allowedInTest = false;  // one was held in the current test

constexpr const char* kTexts[] = {"RFILE: ", "ZCLR bad coordinates", "MODSCREEN bad coordinates",
                                  "cursor location out of range", "RND ERROR"};

// Strips the newlines around a message, so that the prefix test for record-file lines finds its
// text at position 0.
std::string Shown(std::string text) {
  while (!text.empty() && text.front() == '\n') text.erase(0, 1);
  while (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}

bool IsRecordFileLine(const std::string& text) { return text.rfind("RFILE: ", 0) == 0; }

void Watch(const char* text) {
  const std::string shown = Shown(text);
  // Record-file lines pass here even without leave; CheckRows reports them if they are still on a
  // screen.
  if (allowed == 0 && !IsRecordFileLine(shown))
    ADD_FAILURE() << "the text machine wrote a diagnostic on the screen: \"" << shown << "\"";
}

void CheckRows(const std::vector<std::string>& rows, size_t screen) {
  for (size_t r = 0; r < rows.size(); ++r)
    for (const char* t : kTexts)
      if (rows[r].find(t) != std::string::npos)
        ADD_FAILURE() << "screen " << screen << " row " << r + 1
                      << " shows a diagnostic: " << rows[r];
}

// The watcher is installed before the first test and stays over every reset of the
// text machine; each test starts without leave.
class WatchDiagnostics : public testing::Environment, public testing::EmptyTestEventListener {
 public:
  void SetUp() override { PcWatchDiagnostics(Watch); }
  void OnTestStart(const testing::TestInfo&) override { allowedInTest = false; }
};

// Its initialiser registers the watcher during static initialisation, before the tests run; the
// value itself is not used.
[[maybe_unused]] const bool watching = [] {
  auto* w = new WatchDiagnostics;
  testing::AddGlobalTestEnvironment(w);
  // The listener list owns what it holds; the environment list too, so each gets its
  // own object.
  testing::UnitTest::GetInstance()->listeners().Append(new WatchDiagnostics);
  return true;
}();

}  // namespace

AllowDiagnostics::AllowDiagnostics() {
  ++allowed;
  allowedInTest = true;
}
AllowDiagnostics::~AllowDiagnostics() { --allowed; }

void CheckReplayDiagnostics(const std::string& output,
                            const std::vector<std::vector<std::string>>& screens) {
  if (allowedInTest) return;
  std::istringstream in(output);
  std::string line;
  const std::string mark = kReplayDiagnosticLine;
  while (std::getline(in, line)) {
    if (line.rfind(mark, 0) != 0) continue;
    const std::string text = line.substr(mark.size());
    if (!IsRecordFileLine(text))
      ADD_FAILURE() << "the replay wrote a diagnostic on the screen: \"" << text << "\"";
  }
  for (size_t s = 0; s < screens.size(); ++s) CheckRows(screens[s], s + 1);
}

void CheckScreensShowNoDiagnostic(const std::vector<TextScreen>& screens) {
  if (allowedInTest) return;
  for (size_t s = 0; s < screens.size(); ++s) {
    std::vector<std::string> rows;
    for (int r = 0; r < kScreenRows; ++r) {
      std::string row;
      // The bytes are not converted to UTF-8, which is enough for the search since the texts in
      // kTexts are plain ASCII.
      for (int c = 0; c < kScreenCols; ++c) row += static_cast<char>(screens[s].cells[r][c].ch);
      rows.push_back(row);
    }
    CheckRows(rows, s + 1);
  }
}
