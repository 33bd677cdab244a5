#include "server/Settings.h"

#include "platform/LineList.h"

std::string PublishedAddress(const std::string& hostName, const TResolveIPv4& resolve) {
  const std::string address = HostAddressText(hostName, resolve);
  return address.empty() ? "127.0.0.1" : address;
}

void WriteSettingsFile(const std::filesystem::path& baseDir, const std::string& address) {
  TLineList lines;
  lines.Add(address);
  lines.SaveToFile(baseDir / "settings.txt");
}
