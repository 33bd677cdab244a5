#pragma once
// Starting a relay program as a child and reading its figures from /proc.
// Plain POSIX; shared by relayload and the abuse test.
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

inline int64_t MonotonicUs() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return int64_t(t.tv_sec) * 1000000 + t.tv_nsec / 1000;
}

inline void SleepMs(int ms) {
  timespec t{ms / 1000, long(ms % 1000) * 1000000L};
  nanosleep(&t, nullptr);
}

// A child program whose stdout goes to a file, so a full pipe never stalls it.
class TChildProcess {
public:
  ~TChildProcess() { Stop(); }

  // argv[0] is the program path. False when it cannot be started.
  bool Start(const std::vector<std::string>& argv, const std::string& workDir,
             const std::string& logPath, const std::vector<std::string>& extraEnv = {}) {
    FLogPath = logPath;
    FLogOffset = 0;
    const pid_t pid = fork();
    if (pid < 0) return false;
    if (pid == 0) {
      if (!workDir.empty() && chdir(workDir.c_str()) != 0) _exit(127);
      const int fd = open(logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (fd >= 0) {
        dup2(fd, 1);
        dup2(fd, 2);
        close(fd);
      }
      for (const auto& kv : extraEnv) putenv(const_cast<char*>(kv.c_str()));
      std::vector<char*> args;
      for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
      args.push_back(nullptr);
      execv(args[0], args.data());
      _exit(127);
    }
    FPid = pid;
    return true;
  }

  // Complete log lines written since the last call.
  std::vector<std::string> NewLogLines() {
    std::vector<std::string> lines;
    std::ifstream in(FLogPath, std::ios::binary);
    in.seekg(FLogOffset);
    std::string line;
    while (std::getline(in, line) && !in.eof()) {  // at eof the line is still being written
      FLogOffset += std::streamoff(line.size() + 1);
      lines.push_back(line);
    }
    return lines;
  }

  // The first new log line starting with `prefix` within `ms`, or empty.
  std::string WaitForLog(const std::string& prefix, int ms) {
    const int64_t end = MonotonicUs() + int64_t(ms) * 1000;
    while (MonotonicUs() < end) {
      for (const auto& line : NewLogLines())
        if (line.rfind(prefix, 0) == 0) return line;
      if (!Running()) return {};
      SleepMs(5);
    }
    return {};
  }

  // The port from a "listening on ADDR port N" line, 0 when none comes.
  int WaitForPort(int ms) {
    const std::string line = WaitForLog("listening on ", ms);
    const auto at = line.rfind(" port ");
    return at == std::string::npos ? 0 : std::stoi(line.substr(at + 6));
  }

  bool Running() {
    if (FPid <= 0) return false;
    int status = 0;
    const pid_t r = waitpid(FPid, &status, WNOHANG);
    if (r == FPid) {
      FStatus = status;
      FPid = -1;
      return false;
    }
    return true;
  }

  // SIGTERM, then SIGKILL after `ms`.
  void Stop(int ms = 3000) {
    if (!Running()) return;
    kill(FPid, SIGTERM);
    const int64_t end = MonotonicUs() + int64_t(ms) * 1000;
    while (Running() && MonotonicUs() < end) SleepMs(5);
    Kill();
  }

  void Kill() {
    if (!Running()) return;
    kill(FPid, SIGKILL);
    int status = 0;
    waitpid(FPid, &status, 0);
    FStatus = status;
    FPid = -1;
  }

  pid_t Pid() const { return FPid; }
  int Status() const { return FStatus; }  // waitpid status once it has ended

private:
  pid_t FPid = -1;
  int FStatus = 0;
  std::string FLogPath;
  std::streamoff FLogOffset = 0;
};

// utime + stime of the whole process, in clock ticks (sysconf(_SC_CLK_TCK)).
inline int64_t CpuTicks(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The command name may hold spaces; fields are counted after its ")".
  const auto close = text.rfind(')');
  if (close == std::string::npos) return -1;
  std::istringstream rest(text.substr(close + 2));
  std::string field;
  int64_t utime = 0, stime = 0;
  for (int i = 3; i <= 15 && rest >> field; ++i) {
    if (i == 14) utime = std::stoll(field);
    if (i == 15) stime = std::stoll(field);
  }
  return utime + stime;
}

// Time on the CPU of every thread, in nanoseconds (finer than clock ticks).
inline int64_t CpuNs(pid_t pid) {
  const std::string dir = "/proc/" + std::to_string(pid) + "/task";
  DIR* d = opendir(dir.c_str());
  if (!d) return -1;
  int64_t sum = 0;
  int count = 0;
  while (dirent* e = readdir(d)) {
    if (e->d_name[0] == '.' || ++count > 1000) continue;
    std::ifstream in(dir + "/" + e->d_name + "/schedstat");
    int64_t ns = 0;
    if (in >> ns) sum += ns;
  }
  closedir(d);
  return sum;
}

// A "Name:   N kB" or "Name:   N" figure of /proc/<pid>/status, -1 if absent.
inline int64_t StatusFigure(pid_t pid, const std::string& name) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind(name + ":", 0) == 0) return std::stoll(line.substr(name.size() + 1));
  return -1;
}

// Voluntary plus involuntary context switches of the main thread: its wake-ups.
inline int64_t ContextSwitches(pid_t pid) {
  return StatusFigure(pid, "voluntary_ctxt_switches") + StatusFigure(pid, "nonvoluntary_ctxt_switches");
}
