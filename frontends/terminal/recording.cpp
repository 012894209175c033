#include "frontends/terminal/recording.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "frontends/replay/replay.h"
#include "frontends/terminal/game_dir.h"
#include "frontends/terminal/terminal.h"
#include "textui/pc.h"

namespace {

int recordFd = -1;
std::string recordName;
std::string recordFailure;  // why keys are missing from the file; "" while none are

std::string Reason(const std::string& what) { return what + ": " + std::strerror(errno); }

void Write(const std::string& s) {
  const char* p = s.data();
  size_t n = s.size();
  while (n > 0 && recordFd >= 0) {
    ssize_t w = ::write(recordFd, p, n);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) {
      // A recording that cannot be written stops; the game goes on, and is told at its end.
      if (w == 0) errno = ENOSPC;
      recordFailure = Reason("cannot write " + recordName);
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
  if (recordName.empty()) return;
  std::string error;
  bool whole = EndRecording(error);
  const std::string file = ShellQuoted(recordName),
                    start = ShellQuoted(RecordingStartDir(recordName));
  if (!whole) {
    std::fprintf(stderr, "zlatovrat: the recording %s is incomplete: %s\n", file.c_str(),
                 error.c_str());
  } else {
    std::fprintf(stderr,
                 "zlatovrat: keys recorded in %s, the starting files in %s\n"
                 "  to replay: copy %s to a new directory and run there: zlatovrat-replay %s%s\n",
                 file.c_str(), start.c_str(), start.c_str(), file.c_str(),
                 PcBackend().monochrome ? " --mono" : "");
  }
  recordName.clear();
}

bool Exists(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

}  // namespace

std::string RecordingStartDir(const std::string& file) { return file + ".start"; }

std::string ShellQuoted(const std::string& word) {
  bool plain = !word.empty();
  for (char c : word)
    plain = plain && (std::isalnum(static_cast<unsigned char>(c)) || std::strchr("/._-+,:@%=", c));
  if (plain) return word;
  std::string q = "'";
  for (char c : word) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

bool RecordingTargetsFree(const std::string& file, std::string& error) {
  for (const std::string& path : {file, RecordingStartDir(file)}) {
    if (!Exists(path)) continue;
    error = "cannot record to " + file + ": " + path +
            " already exists (a recording is written to new files only)";
    return false;
  }
  return true;
}

bool StartRecording(const std::string& file, const std::vector<std::string>& files,
                    std::string& error) {
  if (!RecordingTargetsFree(file, error)) return false;
  // Both made new, so that nothing of anyone's is written over or through a link.
  int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) {
    error = Reason("cannot create " + file);
    return false;
  }
  const std::string start = RecordingStartDir(file);
  std::vector<std::string> copied;
  bool made = ::mkdir(start.c_str(), 0700) == 0;
  if (!made) error = Reason("cannot create " + start);
  // The directory is used through its handle, once it has proved to be the one made.
  int dirFd = made ? ::open(start.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC) : -1;
  struct stat st;
  bool ok = dirFd >= 0 && ::fstat(dirFd, &st) == 0 && st.st_uid == ::geteuid();
  if (made && !ok) error = "cannot create " + start + ": it was replaced while being made";
  for (size_t i = 0; ok && i < files.size(); ++i) {
    const std::string& f = files[i];
    if (::stat(f.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;  // none to start from
    ok = CopyIntoDir(dirFd, start, f, f, error);
    if (ok) copied.push_back(f);
  }
  if (!ok) {
    // Nothing of a recording that could not start stays behind.
    for (const std::string& f : copied) ::unlinkat(dirFd, f.c_str(), 0);
    if (made) ::rmdir(start.c_str());
    ::close(fd);
    ::unlink(file.c_str());
  } else {
    recordFd = fd;
    recordName = file;
    recordFailure.clear();
  }
  if (dirFd >= 0) ::close(dirFd);
  return ok;
}

void AttachRecording() {
  if (recordFd < 0) return;
  PcSetKeyTaken(KeyTaken);
  std::atexit(SayWhereRecorded);
  TerminalAtSignalEnd(SayWhereRecorded);  // an end on a signal runs no atexit
}

bool EndRecording(std::string& error) {
  if (recordFd >= 0) {
    if (::fsync(recordFd) != 0 && recordFailure.empty())
      recordFailure = Reason("cannot write " + recordName);
    if (::close(recordFd) != 0 && recordFailure.empty())
      recordFailure = Reason("cannot close " + recordName);
    recordFd = -1;
  }
  error = recordFailure;
  return recordFailure.empty();
}
