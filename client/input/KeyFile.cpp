#include "client/input/KeyFile.h"

#include <charconv>
#include <climits>
#include <optional>

#include "platform/Errors.h"
#include "platform/FileReplace.h"
#include "platform/LineReader.h"
#include "platform/OwnFiles.h"

namespace {

// Far more than the eight lines the game writes, each at most 16 bytes: a
// longer line is cut when read and skipped, and a huge file costs no more.
constexpr TLineLimits KeyFileLimits{64, 33};
constexpr std::size_t LongestLine = 32;

std::optional<std::pair<TAction, int>> KeyLine(const std::string& line) {
  if (line.size() > LongestLine) return std::nullopt;
  const std::size_t space = line.find(' ');
  if (space == std::string::npos) return std::nullopt;
  const std::optional<TAction> action = ActionOfWord(std::string_view(line).substr(0, space));
  const std::string_view digits = std::string_view(line).substr(space + 1);
  // Digits only, no sign, no leading zero: one spelling per key.
  if (!action || digits.empty() || digits.size() > 10 || digits[0] == '0') return std::nullopt;
  for (const char c : digits)
    if (c < '0' || c > '9') return std::nullopt;
  long long key = 0;
  std::from_chars(digits.data(), digits.data() + digits.size(), key);
  if (key > INT_MAX) return std::nullopt;
  return std::pair{*action, static_cast<int>(key)};
}

}  // namespace

std::string KeyFileText(const TKeyBindings& keys) {
  std::string text;
  for (const TAction action : AllActions) {
    if (keys.KeyOf(action) <= 0) continue;
    text += std::string(ActionWord(action)) + ' ' + std::to_string(keys.KeyOf(action)) + '\n';
  }
  return text;
}

void TakeKeyLines(TKeyBindings& keys, const std::vector<std::string>& lines) {
  std::vector<std::pair<TAction, int>> pairs;
  for (const std::string& line : lines)
    if (const auto pair = KeyLine(line)) pairs.push_back(*pair);
  keys.Take(pairs);
}

void LoadKeyFile(TKeyBindings& keys, const std::filesystem::path& file) {
  keys.Reset();
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) return;
  try {
    const TLineList lines = ReadLines(file, KeyFileLimits);
    std::vector<std::string> texts;
    for (std::size_t i = 0; i < lines.Count(); ++i) texts.push_back(lines.Strings(i));
    TakeKeyLines(keys, texts);
  } catch (const EFOpenError&) {
    // Unreadable: the defaults, and the file left as it is.
  }
}

bool SaveKeyFile(const TKeyBindings& keys, const std::filesystem::path& file, const std::filesystem::path& configDir,
                 std::string* error) {
  return MakeOwnFolder(file, configDir, error) && ReplaceFile(file, KeyFileText(keys), error);
}
