/*
 * Finds the folder that holds a named game-data sub-folder. GameDataCandidates lists the places to
 * look, best first, without empty or repeated entries. FindGameData takes the first of them that
 * has the sub-folder. LocateGameData feeds it the current directory and ExecutableDir, and reports
 * a miss on stderr.
 */
#include "platform/GameData.h"

#include <algorithm>
#include <iostream>
#include <system_error>

namespace fs = std::filesystem;

std::vector<fs::path> GameDataCandidates(const fs::path& workingDir, const fs::path& executableDir) {
  // The working directory always comes first, so a copy run from its own data folder uses that
  // data.
  std::vector<fs::path> all{workingDir};
  // <prefix>/bin/Program -> <prefix>/share/dorvex: also right for an
  // unpacked package or an install moved elsewhere.
  if (!executableDir.empty()) all.push_back((executableDir / ".." / "share" / "dorvex").lexically_normal());
  // Build-time paths; an empty one is dropped by the loop below.
  all.emplace_back(DORVEX_INSTALLED_DATA_DIR);
  all.emplace_back(DORVEX_SOURCE_DATA_DIR);
  std::vector<fs::path> unique;
  for (const fs::path& p : all) {
    // Repeats are exact path matches, e.g. a working directory that is also the source data folder
    // appears only once, in its first place.
    if (p.empty() || std::find(unique.begin(), unique.end(), p) != unique.end()) continue;
    unique.push_back(p);
  }
  return unique;
}

fs::path FindGameData(const std::vector<fs::path>& candidates, const std::string& needed, std::string* problem) {
  for (const fs::path& dir : candidates) {
    std::error_code ec;
    // The error_code form makes an unreadable or missing folder a miss rather than an exception.
    if (fs::is_directory(dir / needed, ec)) return dir;
  }
  std::string text = "no " + needed + "/ folder in any of:";
  for (const fs::path& dir : candidates) text += "\n  " + dir.string();
  *problem = text;
  return {};
}

fs::path ExecutableDir() {
  std::error_code ec;
  // On Linux this link names the running program; when it cannot be read the result is "", which
  // GameDataCandidates skips.
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  return ec ? fs::path() : exe.parent_path();
}

fs::path LocateGameData(const std::string& needed, const std::string& program) {
  std::error_code ec;
  const fs::path working = fs::current_path(ec);
  std::string problem;
  const fs::path found = FindGameData(GameDataCandidates(working, ExecutableDir()), needed, &problem);
  if (!found.empty()) return found;
  std::cerr << program << ": " << problem << std::endl;
  // The miss was already reported; opening files under this folder then fails with the usual
  // errors.
  return working;
}
