#include "tests/support/ChildProcess.h"

#include <fcntl.h>
#include <stdlib.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string_view>

int64_t MonotonicUs() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return int64_t(t.tv_sec) * 1000000 + t.tv_nsec / 1000;
}

void SleepMs(int ms) {
  timespec t{ms / 1000, long(ms % 1000) * 1000000L};
  nanosleep(&t, nullptr);
}

std::string FindOnPath(const std::string& program) {
  const char* path = getenv("PATH");
  std::istringstream folders(path ? path : "/usr/bin");
  std::string folder;
  while (std::getline(folders, folder, ':')) {
    const std::filesystem::path candidate = std::filesystem::path(folder) / program;
    if (!folder.empty() && access(candidate.c_str(), X_OK) == 0) return candidate.string();
  }
  return {};
}

bool TChildProcess::Start(const std::vector<std::string>& argv, const std::string& workDir,
                          const std::string& logPath, const std::vector<std::string>& extraEnv) {
  Stop();
  FLogPath = logPath;
  FLogOffset = 0;
  FStatus = 0;
  // Everything the child needs is built before fork: a test process has
  // threads, and after fork the child may only make system calls.
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  // The programs follow the locale's language: the tests read the texts of
  // the English one, whatever the machine's, unless they name another.
  std::vector<std::string> entries = {"LANG=C.UTF-8", "LANGUAGE=", "LC_ALL=", "LC_MESSAGES="};
  entries.insert(entries.end(), extraEnv.begin(), extraEnv.end());
  std::vector<char*> env;
  auto nameOf = [](std::string_view entry) { return entry.substr(0, entry.find('=')); };
  for (std::size_t i = 0; i < entries.size(); ++i) {
    bool later = false;
    for (std::size_t j = i + 1; j < entries.size(); ++j) later = later || nameOf(entries[j]) == nameOf(entries[i]);
    if (!later) env.push_back(const_cast<char*>(entries[i].c_str()));
  }
  for (char** e = environ; *e; ++e) {
    bool replaced = false;
    for (const auto& kv : entries) replaced = replaced || nameOf(*e) == nameOf(kv);
    if (!replaced) env.push_back(*e);
  }
  env.push_back(nullptr);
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
    execve(args[0], args.data(), env.data());
    _exit(127);
  }
  FPid = pid;
  return true;
}

std::vector<std::string> TChildProcess::NewLogLines() {
  std::vector<std::string> lines;
  std::ifstream in(FLogPath, std::ios::binary);
  in.seekg(FLogOffset);
  std::string line;
  while (std::getline(in, line) && !in.eof()) {  // at eof the line is still being written
    FLogOffset += int64_t(line.size() + 1);
    lines.push_back(line);
  }
  return lines;
}

std::string TChildProcess::WaitForLog(const std::function<bool(const std::string&)>& match, int ms) {
  const int64_t end = MonotonicUs() + int64_t(ms) * 1000;
  for (;;) {
    // Asked before reading: once it has ended, its last lines are all there.
    const bool running = Running();
    // Line by line, so the lines after the one found are left for the next call.
    std::ifstream in(FLogPath, std::ios::binary);
    in.seekg(FLogOffset);
    std::string line;
    while (std::getline(in, line) && !in.eof()) {  // at eof the line is still being written
      FLogOffset += int64_t(line.size() + 1);
      if (match(line)) return line;
    }
    if (!running || MonotonicUs() >= end) return {};
    SleepMs(5);
  }
}

std::string TChildProcess::WaitForLog(const std::string& prefix, int ms) {
  return WaitForLog([&prefix](const std::string& line) { return line.starts_with(prefix); }, ms);
}

bool TChildProcess::Running() {
  if (FPid <= 0) return false;
  int status = 0;
  if (waitpid(FPid, &status, WNOHANG) == FPid) {
    FStatus = status;
    FPid = -1;
    return false;
  }
  return true;
}

void TChildProcess::Terminate() {
  if (Running()) kill(FPid, SIGTERM);
}

bool TChildProcess::WaitForExit(int ms) {
  const int64_t end = MonotonicUs() + int64_t(ms) * 1000;
  while (Running() && MonotonicUs() < end) SleepMs(5);
  return !Running();
}

void TChildProcess::Stop(int ms) {
  Terminate();
  if (!WaitForExit(ms)) Kill();
}

void TChildProcess::Kill() {
  if (!Running()) return;
  kill(FPid, SIGKILL);
  int status = 0;
  waitpid(FPid, &status, 0);
  FStatus = status;
  FPid = -1;
}
