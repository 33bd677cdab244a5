#include "tests/support/Xvfb.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>


#include "tests/support/Files.h"

TXvfb::~TXvfb() {
  Stop();
  std::error_code ec;
  if (!FLogPath.empty()) std::filesystem::remove(FLogPath, ec);
}

bool TXvfb::Start(const std::string& screen) {
  Stop();
  FDisplay.clear();
  const std::string program = FindOnPath("Xvfb");
  if (program.empty()) return false;
  if (FLogPath.empty()) FLogPath = MakeTempFile("dorvex-xvfb-", ".log").string();
  if (FLogPath.empty()) return false;
  // -displayfd: Xvfb takes the first free display number and writes it,
  // alone on a line, to that descriptor (here its log).
  // -noreset: otherwise the server resets whenever its last client leaves
  // (a probe like xwininfo), and a program connecting during the reset is
  // refused.
  if (!FProcess.Start({program, "-displayfd", "1", "-screen", "0", screen, "-nolisten", "tcp", "-noreset"}, "",
                      FLogPath))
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
