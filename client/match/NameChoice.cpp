#include "client/match/NameChoice.h"

#include "platform/Errors.h"
#include "platform/FileReplace.h"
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
  return ReplaceFile(file, name + "\n", error);
}
