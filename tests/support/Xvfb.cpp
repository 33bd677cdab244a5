#include "tests/support/Xvfb.h"

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <filesystem>
#include <system_error>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include "tests/support/Files.h"

namespace {

// True when the display's local socket takes a connection, as a client's
// would: the abstract name first, then the file.
bool AcceptsConnections(const std::string& number) {
  const std::string path = "/tmp/.X11-unix/X" + number;
  for (const bool abstract : {true, false}) {
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const size_t offset = abstract ? 1 : 0;
    path.copy(address.sun_path + offset, sizeof address.sun_path - 1 - offset);
    const socklen_t length = socklen_t(offsetof(sockaddr_un, sun_path) + offset + path.size());
    const bool connected = connect(fd, reinterpret_cast<const sockaddr*>(&address), length) == 0;
    close(fd);
    if (connected) return true;
  }
  return false;
}

}  // namespace

TXvfb::~TXvfb() {
  Stop();
  std::error_code ec;
  if (!FLogPath.empty()) std::filesystem::remove(FLogPath, ec);
}

bool TXvfb::Start(const std::string& screen) {
  // A display named while another test's server on the same number is
  // still going away can be left without a socket: take a fresh one then.
  for (int attempt = 0; attempt < 3; ++attempt) {
    if (!StartOnce(screen)) return false;
    if (AcceptsConnections(FDisplay.substr(1))) return true;
    Stop();
  }
  FDisplay.clear();
  return false;
}

bool TXvfb::StartOnce(const std::string& screen) {
  Stop();
  FDisplay.clear();
  const std::string program = FindOnPath("Xvfb");
  if (program.empty()) return false;
  if (FLogPath.empty()) FLogPath = MakeTempFile("dorvex-xvfb-", ".log").string();
  if (FLogPath.empty()) return false;
  // -displayfd: Xvfb takes the first free display number and writes it,
  // alone on a line, to that descriptor (here its log).
  if (!FProcess.Start({program, "-displayfd", "1", "-screen", "0", screen, "-nolisten", "tcp"}, "", FLogPath))
    return false;
  const std::string line = FProcess.WaitForLog(
      [](const std::string& l) {
        return !l.empty() && std::all_of(l.begin(), l.end(), [](unsigned char c) { return std::isdigit(c); });
      },
      WaitMs);
  if (line.empty()) {
    Stop();
    return false;
  }
  FDisplay = ":" + line;
  return true;
}
