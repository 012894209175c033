/*
 * Lets tests that run as root execute shell commands and own files as the user nobody; in a run
 * without root the current user is kept.
 */
#include "tests/other_user.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

namespace {

// Looked up once and kept; null if the user does not exist, so callers test it first.
const passwd* Nobody() {
  static const passwd* pw = getpwnam("nobody");
  return pw;
}

std::string Quote(const std::string& s) {
  std::string q = "'";
  // Closes the quotes, adds an escaped quote and reopens them: it's becomes 'it'\''s'.
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

}  // namespace

bool RunningAsRoot() { return geteuid() == 0; }

// Returns the reason why switching users is impossible, or "" if nothing stands in the way.
std::string OtherUserMissing() {
  if (!RunningAsRoot()) return "";
  if (!Nobody()) return "the tests run as root and there is no user nobody to act as another user";
  if (std::system("command -v setpriv >/dev/null 2>&1") != 0) return "setpriv is not installed";
  return "";
}

uid_t OtherUid() { return RunningAsRoot() && Nobody() ? Nobody()->pw_uid : geteuid(); }

gid_t OtherGid() { return RunningAsRoot() && Nobody() ? Nobody()->pw_gid : getegid(); }

std::string AsOtherUser(const std::string& command) {
  if (!RunningAsRoot()) return "sh -c " + Quote(command);
  return "setpriv --reuid=" + std::to_string(OtherUid()) + " --regid=" + std::to_string(OtherGid()) +
         " --clear-groups sh -c " + Quote(command);
}

void GiveToOtherUser(const std::string& path) {
  // lchown changes a symbolic link itself, not its target.
  if (RunningAsRoot() && Nobody()) (void)lchown(path.c_str(), OtherUid(), OtherGid());
}
