#pragma once
// A relay program without a window (ServerDorvex --headless, refrelay) run as
// a child in a folder of the caller's, on the port it chose, which its
// listening line tells. The one way the tests and relayload start a relay.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/ChildProcess.h"

class THeadlessServer {
public:
  static constexpr int WaitMs = 5000;

  THeadlessServer() = default;
  THeadlessServer(const THeadlessServer&) = delete;
  THeadlessServer& operator=(const THeadlessServer&) = delete;
  ~THeadlessServer();  // stops the program and removes its log

  // argv[0] is the program. Starts it in workDir and waits for its listening
  // line; false when it cannot start or no line comes within WaitMs.
  bool Start(const std::vector<std::string>& argv, const std::filesystem::path& workDir);
  // ServerDorvex (at `program`) headless on a port of its choosing, with
  // `extra` options, its base folder baseDir; with --no-discovery unless
  // FDiscovery is set.
  bool StartServer(const std::string& program, const std::filesystem::path& baseDir,
                   const std::vector<std::string>& extra = {});

  // The first log line from now on that starts with `prefix`, or empty.
  std::string WaitForLog(const std::string& prefix, int ms = WaitMs) { return FProcess.WaitForLog(prefix, ms); }
  // SIGTERM, then SIGKILL after WaitMs.
  void Stop() { FProcess.Stop(WaitMs); }

  // ServerDorvex answers LAN searches on UDP port 7771, which every server on
  // the host shares: a test that turns this on holds the CTest resource lock
  // "udp7771", so no other test's server answers its queries.
  bool FDiscovery = false;

  TChildProcess FProcess;
  std::string FAddress;  // as published in settings.txt
  uint16_t FPort = 0;

private:
  std::filesystem::path FLogPath;
};
