#include "server/Settings.h"

#include "platform/Errors.h"
#include "platform/FileReplace.h"
#include "platform/LineList.h"

void WriteSettingsFile(const std::filesystem::path& baseDir, const std::string& address) {
  // Replaced whole: a lobby reading it meanwhile sees the old address or the
  // new one, and a link planted in its place is not written through.
  const std::filesystem::path file = baseDir / "settings.txt";
  std::string error;
  if (!ReplaceFile(file, TLineList({address}).Text(), &error)) throw EFCreateError(file);
}
