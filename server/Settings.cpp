#include "server/Settings.h"

#include "platform/LineList.h"

void WriteSettingsFile(const std::filesystem::path& baseDir, const std::string& address) {
  TLineList lines;
  lines.Add(address);
  lines.SaveToFile(baseDir / "settings.txt");
}
