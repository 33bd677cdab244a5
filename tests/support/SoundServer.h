#pragma once
// A sound server of a test's or tool's own: a private pulseaudio with a null
// sink, reachable only through its socket in a folder of the caller's, and
// optionally a recording of everything played into it. Needs the pulseaudio
// and (for the recording) parec programs; FindOnPath tells whether they are.
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/ChildProcess.h"

class TSoundServer {
public:
  // Starts the daemon in `dir` (made, mode 0700) and, with `record`, its
  // recorder; false when either does not come up within five seconds.
  bool Start(const std::filesystem::path& dir, bool record = true);
  // What a program needs in its environment to play into this server only.
  std::vector<std::string> Environment() const;
  // The loudest sample recorded so far; stops the recorder.
  int Peak();
  // The daemon's and the recorder's logs, for a failure's message.
  std::string Logs() const;
  pid_t DaemonPid() const { return FDaemon.Pid(); }

private:
  std::filesystem::path FDir;
  TChildProcess FDaemon, FRecorder;
};
