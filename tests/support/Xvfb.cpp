#include "tests/support/Xvfb.h"

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <sstream>
#include <system_error>

TXvfb::~TXvfb() {
  Stop();
  std::error_code ec;
  if (!FLogPath.empty()) std::filesystem::remove(FLogPath, ec);
}

std::string TXvfb::FindProgram() {
  const char* path = getenv("PATH");
  std::istringstream folders(path ? path : "/usr/bin");
  std::string folder;
  while (std::getline(folders, folder, ':')) {
    const std::filesystem::path candidate = std::filesystem::path(folder) / "Xvfb";
    if (!folder.empty() && access(candidate.c_str(), X_OK) == 0) return candidate.string();
  }
  return {};
}

bool TXvfb::Start(const std::string& screen) {
  Stop();
  FDisplay.clear();
  const std::string program = FindProgram();
  if (program.empty()) return false;
  if (FLogPath.empty()) {
    std::string pattern = (std::filesystem::temp_directory_path() / "dorvex-xvfb-XXXXXX.log").string();
    const int fd = mkstemps(pattern.data(), 4);
    if (fd < 0) return false;
    close(fd);
    FLogPath = pattern;
  }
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
