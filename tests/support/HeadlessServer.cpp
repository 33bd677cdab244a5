/*
 * Starts a relay as a child process logging to a temporary file, and learns its address and port
 * from the first listening line it prints.
 */
#include "tests/support/HeadlessServer.h"

#include <system_error>

#include "server/ListeningLine.h"
#include "tests/support/Files.h"

THeadlessServer::~THeadlessServer() {
  Stop();
  std::error_code ec;
  if (!FLogPath.empty()) std::filesystem::remove(FLogPath, ec);
}

bool THeadlessServer::Start(const std::vector<std::string>& argv, const std::filesystem::path& workDir) {
  Stop();
  FAddress.clear();
  FPort = 0;
  // Beside the temporary files, not in the program's folder.
  if (FLogPath.empty()) FLogPath = MakeTempFile("dorvex-relay-", ".log");
  if (FLogPath.empty()) return false;
  if (!FProcess.Start(argv, workDir.string(), FLogPath.string())) return false;
  // An empty line, from a program that ended or stayed silent past WaitMs, fails to parse, so
  // Start returns false.
  const std::string line = FProcess.WaitForLog(
      [](const std::string& l) { return ParseListeningLine(l).has_value(); }, WaitMs);
  const auto listening = ParseListeningLine(line);
  if (!listening) return false;
  FAddress = listening->Address;
  FPort = listening->Port;
  return true;
}

bool THeadlessServer::StartServer(const std::string& program, const std::filesystem::path& baseDir,
                                  const std::vector<std::string>& extra) {
  // Port 0 lets the program pick a free port, which is read back from its listening line.
  std::vector<std::string> argv{program, "--headless", "--port", "0"};
  if (!FDiscovery) argv.push_back("--no-discovery");
  argv.insert(argv.end(), extra.begin(), extra.end());
  return Start(argv, baseDir);
}
