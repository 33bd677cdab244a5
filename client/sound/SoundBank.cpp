/*
 * Loads each effect named in SoundFileNames from one folder into a fixed array with one optional
 * slot per TSoundId. LoadOne measures the file, refuses it if oversized, reads it whole and passes
 * the bytes to ParseWav. Any failure leaves the slot empty, and Load turns the reason into a
 * message. Find then answers null for that slot.
 */
#include "client/sound/SoundBank.h"

#include <fstream>

namespace {

std::optional<TWavSound> LoadOne(const std::filesystem::path& path, std::string* error) {
  std::error_code ec;
  const std::uintmax_t size = std::filesystem::file_size(path, ec);
  if (ec) {
    *error = ec == std::errc::no_such_file_or_directory ? "missing" : ec.message();
    return std::nullopt;
  }
  // The size is checked before the buffer is allocated, so an oversized file is never read.
  if (size > TSoundBank::MaxFileBytes) {
    *error = "larger than " + std::to_string(TSoundBank::MaxFileBytes) + " bytes";
    return std::nullopt;
  }
  // The read is bounded too: the file may grow after its size was taken.
  std::ifstream in(path, std::ios::binary);
  std::string bytes(std::size_t(size), '\0');
  in.read(bytes.data(), std::streamsize(size));
  // A file that shrank after its size was taken also fails here, because the read comes up short.
  if (!in) {
    *error = "unreadable";
    return std::nullopt;
  }
  return ParseWav(bytes, error);
}

}  // namespace

std::vector<std::string> TSoundBank::Load(const std::filesystem::path& folder) {
  std::vector<std::string> messages;
  for (int i = 0; i < SoundCount; ++i) {
    const std::filesystem::path path = folder / SoundFileNames[i];
    std::string error;
    // Every slot is overwritten, so a second Load also clears sounds that loaded before and now
    // fail.
    FSounds[i] = LoadOne(path, &error);
    if (!FSounds[i]) messages.push_back("sound " + path.string() + " skipped: " + error);
  }
  return messages;
}

const TWavSound* TSoundBank::Find(TSoundId id) const {
  const auto& sound = FSounds[static_cast<int>(id)];
  return sound ? &*sound : nullptr;
}
