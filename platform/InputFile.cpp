#include "platform/InputFile.h"

#include <system_error>

#include "platform/Errors.h"

std::ifstream OpenForReading(const std::filesystem::path& path) {
  // A directory opens fine on some systems and only fails on reading.
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) throw EFOpenError(path);
  std::ifstream in(path, std::ios::binary);
  if (!in.is_open()) throw EFOpenError(path);
  return in;
}
