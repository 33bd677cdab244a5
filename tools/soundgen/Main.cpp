// soundgen <repository root>
// Writes game/sounds/*.wav under the root: every sound effect of the game,
// synthesised, so the files can always be rebuilt from the code in tools/.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "client/sound/SoundNames.h"
#include "client/sound/Wav.h"
#include "soundgen/Effects.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: soundgen <repository root>\n");
    return 2;
  }
  const std::filesystem::path folder = std::filesystem::path(argv[1]) / "game" / "sounds";
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) {
    std::fprintf(stderr, "soundgen: cannot create %s: %s\n", folder.string().c_str(), error.message().c_str());
    return 1;
  }
  for (int i = 0; i < SoundCount; ++i) {
    const std::filesystem::path path = folder / SoundFileNames[i];
    const std::string bytes = WriteWav(MakeSound(static_cast<TSoundId>(i)));
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), std::streamsize(bytes.size()));
    file.close();
    if (!file) {
      std::fprintf(stderr, "soundgen: cannot write %s\n", path.string().c_str());
      return 1;
    }
  }
  return 0;
}
