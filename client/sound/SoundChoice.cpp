#include "client/sound/SoundChoice.h"

#include <fstream>

#include "platform/Errors.h"
#include "platform/LineReader.h"

bool ReadSoundMuted(const std::filesystem::path& file) {
  // One short word on the first line; a huge or odd file is simply not "off".
  try {
    const TLineList lines = ReadLines(file, TLineLimits{1, 16});
    return lines.Count() == 1 && lines.Strings(0) == "off";
  } catch (const EFOpenError&) {
    return false;
  }
}

bool WriteSoundMuted(const std::filesystem::path& file, bool muted, std::string* error) {
  std::filesystem::path temporary = file;
  temporary += ".new";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << (muted ? "off\n" : "on\n");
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
