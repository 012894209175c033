#include "frontends/terminal/recording.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "frontends/replay/replay.h"
#include "frontends/terminal/game_dir.h"
#include "textui/text_machine.h"

namespace {

int recordFd = -1;
std::string recordName;

void Write(const std::string& s) {
  const char* p = s.data();
  size_t n = s.size();
  while (n > 0 && recordFd >= 0) {
    ssize_t w = ::write(recordFd, p, n);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) {
      // A recording that cannot be written stops; the game goes on.
      ::close(recordFd);
      recordFd = -1;
      return;
    }
    p += w;
    n -= static_cast<size_t>(w);
  }
}

// Typed text stays together on a line; a named key or a key that ended a timed wait
// (which carries its mark) ends the line, which keeps the file readable.
void KeyTaken(uint16_t key, KeyTaking how) {
  if (how == KeyTaking::kDiscarded) return;
  std::string text = ReplayNotation(key, how == KeyTaking::kEndedTimedWait);
  if (text[0] == '{') text += '\n';
  Write(text);
}

// Said once the terminal is back, so that the player knows what to send.
void SayWhereRecorded() {
  std::fprintf(stderr, "zlatovrat: keys recorded in %s, the starting files in %s\n"
               "  to replay: copy %s to a new directory and run there: zlatovrat-replay %s%s\n",
               recordName.c_str(), RecordingStartDir(recordName).c_str(), RecordingStartDir(recordName).c_str(),
               recordName.c_str(), textMachine.backend.monochrome ? " --mono" : "");
}

}  // namespace

std::string RecordingStartDir(const std::string& file) { return file + ".start"; }

bool StartRecording(const std::string& file, const std::vector<std::string>& files, std::string& error) {
  const std::string start = RecordingStartDir(file);
  if (::mkdir(start.c_str(), 0755) != 0 && errno != EEXIST) {
    error = "cannot create " + start + ": " + std::strerror(errno);
    return false;
  }
  struct stat st;
  for (const std::string& f : files) {
    const std::string copy = start + "/" + f;
    if (::stat(f.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
      if (::stat(copy.c_str(), &st) == 0) ::unlink(copy.c_str());  // the copy is written anew
      if (!FillGameDir(start, ".", {f}, error)) return false;
    } else if (::unlink(copy.c_str()) != 0 && errno != ENOENT) {
      error = "cannot remove " + copy + ": " + std::strerror(errno);
      return false;
    }
  }
  recordName = file;
  recordFd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (recordFd < 0) {
    error = "cannot create " + file + ": " + std::strerror(errno);
    return false;
  }
  return true;
}

void AttachRecording() {
  if (recordFd < 0) return;
  textMachine.backend.keyTaken = KeyTaken;
  std::atexit(SayWhereRecorded);
}
