/*
 * Builds shell command lines that run as the user nobody when the tests are root, and as the
 * current user otherwise. The root check and the cached account lookup decide this for every
 * function here. A test asks OtherUserMissing first, then passes its commands through AsOtherUser.
 */
#include "tests/support/other_user.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>

#include <gtest/gtest.h>

namespace {

const passwd* Nobody() {
  // Looked up once per process; a null result is kept too, which is why callers test it.
  static const passwd* pw = getpwnam("nobody");
  return pw;
}

std::string Quote(const std::string& s) {
  std::string q = "'";
  // A quote inside the text closes the string, adds an escaped quote and opens it again: it's
  // becomes 'it'\''s'.
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

}  // namespace

bool RunningAsRoot() { return geteuid() == 0; }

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
  return "setpriv --reuid=" + std::to_string(OtherUid()) +
         " --regid=" + std::to_string(OtherGid()) + " --clear-groups sh -c " + Quote(command);
}

std::string ProgramForOtherUser(const std::string& program) {
  namespace fs = std::filesystem;
  if (!RunningAsRoot()) return program;
  static std::map<std::string, std::string> copies;
  auto known = copies.find(program);
  if (known != copies.end()) return known->second;
  std::string path = program;
  // Tried as the other user, because access depends on each directory along the path and not just
  // on the file's mode.
  if (std::system((AsOtherUser("test -x " + Quote(program)) + " 2>/dev/null").c_str()) != 0) {
    const fs::path dir = fs::path(testing::TempDir()) / ("zv_programs_" + std::to_string(getpid()));
    fs::create_directories(dir);
    // Set explicitly, since the mode given at creation is cut by the umask.
    fs::permissions(dir, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                             fs::perms::others_read | fs::perms::others_exec);
    const fs::path copy = dir / fs::path(program).filename();
    fs::copy_file(program, copy, fs::copy_options::overwrite_existing);
    fs::permissions(copy, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                              fs::perms::others_read | fs::perms::others_exec);
    path = copy.string();
  }
  // Both outcomes are remembered, so each program is probed and copied at most once per process.
  copies[program] = path;
  return path;
}

void GiveToOtherUser(const std::string& path) {
  // lchown changes a symbolic link itself and leaves its target alone.
  if (RunningAsRoot() && Nobody()) (void)lchown(path.c_str(), OtherUid(), OtherGid());
}
