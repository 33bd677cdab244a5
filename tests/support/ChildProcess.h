#pragma once
// A program started as a child, its stdout and stderr going to a log file so
// a full pipe never stalls it. Plain POSIX, for the tests and the tools.
#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

int64_t MonotonicUs();
void SleepMs(int ms);

// The full path of `program` in a folder of PATH, executable; empty when
// it is not installed.
std::string FindOnPath(const std::string& program);

class TChildProcess {
public:
  TChildProcess() = default;
  TChildProcess(const TChildProcess&) = delete;
  TChildProcess& operator=(const TChildProcess&) = delete;
  ~TChildProcess() { Stop(); }

  // argv[0] is the program path; extraEnv holds "NAME=value" entries. False
  // when it cannot be started (a program that cannot be run ends at once).
  bool Start(const std::vector<std::string>& argv, const std::string& workDir,
             const std::string& logPath, const std::vector<std::string>& extraEnv = {});

  // Complete log lines written since the last call.
  std::vector<std::string> NewLogLines();
  // The first new log line that `match` accepts within `ms`, or empty when
  // none comes or the program ends first.
  std::string WaitForLog(const std::function<bool(const std::string&)>& match, int ms);
  // The first new log line starting with `prefix` within `ms`, or empty.
  std::string WaitForLog(const std::string& prefix, int ms);

  bool Running();
  void Terminate();  // SIGTERM
  // True once it has ended, waiting up to `ms`.
  bool WaitForExit(int ms);
  // SIGTERM, then SIGKILL after `ms`.
  void Stop(int ms = 3000);
  void Kill();

  pid_t Pid() const { return FPid; }
  int Status() const { return FStatus; }  // waitpid status once it has ended

private:
  pid_t FPid = -1;
  int FStatus = 0;
  std::string FLogPath;
  int64_t FLogOffset = 0;
};
