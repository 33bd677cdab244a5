#include "client/sound/SoundChoice.h"

#include <fstream>

bool ReadSoundMuted(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::string word;
  // One short word; a huge or odd file is simply not "off".
  char buffer[16] = {};
  in.read(buffer, sizeof buffer - 1);
  word.assign(buffer, std::size_t(in.gcount()));
  while (!word.empty() && (word.back() == '\n' || word.back() == '\r' || word.back() == ' ')) word.pop_back();
  return word == "off";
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
