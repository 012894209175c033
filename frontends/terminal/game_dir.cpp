#include "frontends/terminal/game_dir.h"

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "textui/fd_io.h"
#include "textui/seed_files.h"

#ifndef ZV_INSTALL_DATADIR
#define ZV_INSTALL_DATADIR "/usr/local/share/zlatovrat"
#endif

namespace {

bool IsFile(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool IsDir(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

std::string AbsolutePath(const std::string& path) {
  if (!path.empty() && path[0] == '/') return path;
  char cwd[4096];
  if (!::getcwd(cwd, sizeof cwd)) return path;
  return path.empty() || path == "." ? std::string(cwd) : std::string(cwd) + "/" + path;
}

namespace {

std::string Reason(const std::string& what) { return what + ": " + std::strerror(errno); }

// mkdir -p, with the player's own directories private to him.
bool MakeDirs(const std::string& dir, std::string& error) {
  for (size_t at = 1; at <= dir.size(); ++at) {
    if (at < dir.size() && dir[at] != '/') continue;
    std::string part = dir.substr(0, at);
    if (IsDir(part)) continue;
    if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
      error = Reason("cannot create " + part);
      return false;
    }
  }
  if (!IsDir(dir)) {
    error = "cannot create " + dir + ": a file of that name is in the way";
    return false;
  }
  return true;
}

}  // namespace

bool CopyIntoDir(int dirFd, const std::string& dirName, const std::string& from,
                 const std::string& name, std::string& error) {
  // Opened without waiting and checked, so that a FIFO or a device cannot hold the copy up.
  int in = ::open(from.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  struct stat st;
  if (in < 0 || ::fstat(in, &st) != 0 || !S_ISREG(st.st_mode)) {
    error = in < 0 ? Reason("cannot read " + from) : "cannot read " + from + ": not a regular file";
    if (in >= 0) ::close(in);
    return false;
  }
  ::fcntl(in, F_SETFL, ::fcntl(in, F_GETFL) & ~O_NONBLOCK);
  // A stale part from an earlier failure goes first; the part is then made new, never
  // opened through a link or over a file that is there.
  const std::string part = name + ".part", partPath = dirName + "/" + part;
  ::unlinkat(dirFd, part.c_str(), 0);
  int out =
      ::openat(dirFd, part.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (out < 0) {
    error = Reason("cannot create " + partPath);
    ::close(in);
    return false;
  }
  bool ok = true;
  char buf[65536];
  for (;;) {
    ssize_t r = ::read(in, buf, sizeof buf);
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) {
      error = Reason("cannot read " + from);
      ok = false;
      break;
    }
    if (r == 0) break;
    if (!WriteAll(out, buf, static_cast<size_t>(r))) {
      error = Reason("cannot write " + partPath);
      ok = false;
      break;
    }
  }
  ::close(in);
  if (ok && ::fsync(out) != 0) {
    error = Reason("cannot write " + partPath);
    ok = false;
  }
  if (::close(out) != 0 && ok) {
    error = Reason("cannot write " + partPath);
    ok = false;
  }
  if (ok && ::renameat(dirFd, part.c_str(), dirFd, name.c_str()) != 0) {
    error = Reason("cannot rename " + partPath);
    ok = false;
  }
  if (!ok) ::unlinkat(dirFd, part.c_str(), 0);
  return ok;
}

namespace {

// Whether the group is the user's alone: he is its one member, by his passwd entry or
// its member list, and nobody else is in it either way. On systems with a private group
// per user (Debian's default, with umask 002) such a group's write bit lets nobody else
// in. A group without members (as set-group-id programs use) is not his.
bool PrivateGroupOf(gid_t gid, uid_t uid) {
  const passwd* owner = ::getpwuid(uid);
  const group* g = ::getgrgid(gid);
  if (!owner || !g) return false;
  const std::string name = owner->pw_name;
  bool member = false;
  for (char** m = g->gr_mem; m && *m; ++m) {
    if (name != *m) return false;
    member = true;
  }
  ::setpwent();
  bool others = false;
  while (const passwd* pw = ::getpwent()) {
    if (pw->pw_gid != gid) continue;
    if (pw->pw_uid == uid) member = true;
    else others = true;
  }
  ::endpwent();
  return member && !others;
}

// The player's own game directory, opened: what is checked is what is then used. It
// must be his alone, as ssh asks of ~/.ssh: another user who can write there could
// plant links or replace files; a group may write there only when it is his private
// group. -1, with the reason, otherwise.
int OpenOwnDir(const std::string& dir, std::string& error) {
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  struct stat st;
  if (fd < 0 || ::fstat(fd, &st) != 0) {
    error = Reason("cannot play in " + dir);
    if (fd >= 0) ::close(fd);
    return -1;
  }
  if (st.st_uid != ::geteuid()) {
    error = "refusing to play in " + dir + ": it belongs to another user (uid " +
            std::to_string(st.st_uid) +
            "); give --dir DIR to play in a directory shared on purpose";
  } else if ((st.st_mode & S_IWOTH) ||
             ((st.st_mode & S_IWGRP) && !PrivateGroupOf(st.st_gid, st.st_uid))) {
    char mode[8];
    std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(st.st_mode & 07777));
    error = "refusing to play in " + dir + ": other users may write to it (mode " + mode +
            "); chmod go-w " + dir;
  } else {
    return fd;
  }
  ::close(fd);
  return -1;
}

// Brings the missing and empty data files into the opened directory. Looked at without
// following links: a link the player made is not a file and stays as it is.
bool FillOpenDir(int fd, const std::string& dir, const std::string& source,
                 const std::vector<std::string>& files, std::string& error) {
  SeedFileOps ops;
  ops.look = [fd](const std::string& name) {
    struct stat st;
    if (::fstatat(fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return SeedLook::kMissing;
    if (!S_ISREG(st.st_mode)) return SeedLook::kNotAFile;
    return st.st_size > 0 ? SeedLook::kFilled : SeedLook::kEmpty;
  };
  ops.copy = [&](const std::string& name, std::string& why) {
    const std::string from = source + "/" + name;
    if (!IsFile(from)) return true;  // nothing to bring; the game reports what it misses
    return CopyIntoDir(fd, dir, from, name, why);
  };
  return SeedDataFiles(files, ops, error);
}

std::string ExecutableDir() {
  char path[4096];
  ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return "";
  path[n] = 0;
  char* slash = std::strrchr(path, '/');
  if (!slash) return "";
  *slash = 0;
  return path;
}

}  // namespace

std::string PerUserGameDir() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  // Only an absolute path counts: a relative one would move with the current directory.
  if (xdg && xdg[0] == '/') return std::string(xdg) + "/zlatovrat";
  std::string home;
  if (const char* h = std::getenv("HOME"); h && h[0] == '/') {
    home = h;
  } else if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir && pw->pw_dir[0] == '/') {
    home = pw->pw_dir;
  }
  if (home.empty()) return "";
  while (home.size() > 1 && home.back() == '/') home.pop_back();
  return (home == "/" ? std::string() : home) + "/.local/share/zlatovrat";
}

std::vector<std::string> DataSourceCandidates() {
  std::vector<std::string> c;
  std::string exe = ExecutableDir();
  if (!exe.empty()) {
    c.push_back(exe + "/../share/zlatovrat");
    c.push_back(exe + "/data");
    c.push_back(exe);  // the staged play directory holds the game beside its data
  }
  c.push_back(ZV_INSTALL_DATADIR);
  return c;
}

GameDirPlan PlanGameDir(const char* given) {
  GameDirPlan plan;
  if (given) {
    plan.kind = GameDirKind::kGiven;
    plan.dir = AbsolutePath(given);
    return plan;
  }
  if (IsFile("SETUP.DAT")) {
    plan.kind = GameDirKind::kCurrent;
    plan.dir = AbsolutePath(".");
    return plan;
  }
  plan.kind = GameDirKind::kPerUser;
  plan.dir = PerUserGameDir();
  for (const std::string& c : DataSourceCandidates()) {
    if (IsFile(c + "/SETUP.DAT")) {
      char real[PATH_MAX];
      plan.dataSource = ::realpath(c.c_str(), real) ? real : c;
      break;
    }
  }
  return plan;
}

bool FillGameDir(const std::string& dir, const std::string& source,
                 const std::vector<std::string>& files, std::string& error) {
  if (!MakeDirs(dir, error)) return false;
  int fd = OpenOwnDir(dir, error);
  if (fd < 0) return false;
  bool ok = FillOpenDir(fd, dir, source, files, error);
  ::close(fd);
  return ok;
}

bool EnterGameDir(const GameDirPlan& plan, const std::vector<std::string>& dataFiles,
                  std::string& error) {
  if (plan.kind != GameDirKind::kPerUser) {
    if (::chdir(plan.dir.c_str()) == 0) return true;
    error = Reason("cannot play in " + plan.dir);
    return false;
  }
  if (plan.dir.empty()) {
    error = "no home directory to play in (set HOME, or give --dir DIR)";
    return false;
  }
  if (plan.dataSource.empty() && !IsFile(plan.dir + "/SETUP.DAT")) {
    error = "the game's data files were not found (looked in";
    for (const std::string& c : DataSourceCandidates()) error += " " + c;
    error += ")";
    return false;
  }
  if (!plan.dataSource.empty() && !MakeDirs(plan.dir, error)) return false;
  int fd = OpenOwnDir(plan.dir, error);
  if (fd < 0) return false;
  bool ok = plan.dataSource.empty() || FillOpenDir(fd, plan.dir, plan.dataSource, dataFiles, error);
  if (ok && ::fchdir(fd) != 0) {
    error = Reason("cannot play in " + plan.dir);
    ok = false;
  }
  ::close(fd);
  return ok;
}

std::string DescribeGameDir(const GameDirPlan& plan) {
  switch (plan.kind) {
    case GameDirKind::kGiven: return "game directory: " + plan.dir + " (given with --dir)";
    case GameDirKind::kCurrent:
      return "game directory: " + plan.dir + " (the current directory, which holds SETUP.DAT)";
    case GameDirKind::kPerUser: break;
  }
  if (plan.dir.empty()) return "game directory: none (no home directory; give --dir DIR)";
  std::string s = "game directory: " + plan.dir + " (the player's own)";
  s += "\ndata files from: " +
       (plan.dataSource.empty() ? std::string("not found") : plan.dataSource);
  return s;
}
