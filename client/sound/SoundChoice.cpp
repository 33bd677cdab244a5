#include "client/sound/SoundChoice.h"

#include "platform/Errors.h"
#include "platform/FileReplace.h"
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
  return ReplaceFile(file, muted ? "off\n" : "on\n", error);
}
