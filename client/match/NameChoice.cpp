#include "client/match/NameChoice.h"

#include <fstream>

#include "platform/Errors.h"
#include "platform/LineReader.h"
#include "protocol/MatchLimits.h"
#include "protocol/MatchText.h"

std::string ReadPlayerName(const std::filesystem::path& file) {
  // One byte past the longest name, so a longer line is cut, and refused.
  try {
    const TLineList lines = ReadLines(file, TLineLimits{1, NameMaxBytes + 1});
    if (lines.Count() != 1 || NameRefusal(lines.Strings(0))) return {};
    return lines.Strings(0);
  } catch (const EFOpenError&) {
    return {};
  }
}

bool WritePlayerName(const std::filesystem::path& file, const std::string& name, std::string* error) {
  std::filesystem::path temporary = file;
  temporary += ".new";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << name << '\n';
    out.flush();
    if (!out) {
      *error = "cannot write " + temporary.string();
      std::error_code ignored;
      std::filesystem::remove(temporary, ignored);
      return false;
    }
  }
  std::error_code ec;
  std::filesystem::rename(temporary, file, ec);
  if (ec) {
    *error = "cannot replace " + file.string() + ": " + ec.message();
    std::filesystem::remove(temporary, ec);
    return false;
  }
  return true;
}
