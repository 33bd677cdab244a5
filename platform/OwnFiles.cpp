/*
 * Decides where a program's own file lives and makes its folder before a write. A file already in
 * the working directory is used there; otherwise it goes under configDir.
 */
#include "platform/OwnFiles.h"

#include <system_error>

std::filesystem::path OwnFilePath(const std::filesystem::path& workDir, const std::filesystem::path& configDir,
                                  std::string_view name) {
  const std::filesystem::path portable = workDir / name;
  // Without a config folder, the working directory always serves.
  if (configDir.empty()) return portable;
  // A dangling link counts as there: it is what the player put in place.
  std::error_code ec;
  // symlink_status does not follow the link, so a dangling link still counts as present.
  if (std::filesystem::exists(std::filesystem::symlink_status(portable, ec))) return portable;
  return configDir / name;
}

bool MakeOwnFolder(const std::filesystem::path& file, const std::filesystem::path& configDir, std::string* error) {
  // Folders are made only when the file sits directly in configDir; a path in the working
  // directory needs none.
  if (configDir.empty() || file.parent_path() != configDir) return true;
  std::error_code ec;
  std::filesystem::create_directories(configDir, ec);
  if (ec) {
    *error = "cannot make " + configDir.string() + ": " + ec.message();
    return false;
  }
  return true;
}
