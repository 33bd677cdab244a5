// The committed sound effects are exactly what the generator synthesises, so
// they can always be rebuilt from the code in tools/; and each one is a
// short, clean sound the game can play.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "client/sound/SoundNames.h"
#include "client/sound/Wav.h"
#include "tests/support/Files.h"
#include "tests/support/GameContent.h"

namespace {

// The generator's exit status for the given repository root; its error
// output goes to errorFile.
int RunSoundgen(const std::filesystem::path& root, const std::filesystem::path& errorFile) {
  const std::string command =
      std::string("\"") + DORVEX_SOUNDGEN_BIN + "\" \"" + root.string() + "\" 2>\"" + errorFile.string() + "\"";
  return std::system(command.c_str());
}

TEST(Soundgen, RebuildsTheCommittedEffectsByteForByte) {
  const TTempDir out;
  ASSERT_EQ(RunSoundgen(out.Path(), out / "errors.txt"), 0) << ReadFile(out / "errors.txt");
  EXPECT_EQ(ReadFile(out / "errors.txt"), "") << "prints nothing on success";
  for (const char* name : SoundFileNames) {
    const std::string made = ReadFile(out.Path() / "game" / "sounds" / name);
    ASSERT_FALSE(made.empty()) << name;
    EXPECT_TRUE(made == ReadFile(content::SoundsDir() / name)) << name << " differs from the generator's output";
  }
}

TEST(Soundgen, FailsWithAMessageWhenItCannotWrite) {
  struct TCase {
    const char* Blocker;  // a file, or a folder when it ends in '/'
    const char* Message;
  } const cases[] = {
      {"game", "soundgen: cannot create"},
      {"game/sounds/hurt.wav/", "soundgen: cannot write"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Blocker);
    const TTempDir out;
    const std::string blocker = c.Blocker;
    if (blocker.back() == '/')
      std::filesystem::create_directories(out / blocker);
    else
      WriteFile(out / blocker, "in the way");
    EXPECT_NE(RunSoundgen(out.Path(), out / "errors.txt"), 0);
    const std::string errors = ReadFile(out / "errors.txt");
    EXPECT_NE(errors.find(c.Message), std::string::npos) << errors;
  }
}

TEST(SoundFiles, EachIsAShortCleanSoundAtTheGameRate) {
  struct TCase {
    TSoundId Id;
    double MinSeconds, MaxSeconds;
  } const cases[] = {
      {TSoundId::Shot, 0.15, 0.25},    {TSoundId::Hit, 0.1, 0.15},     {TSoundId::Hurt, 0.2, 0.3},
      {TSoundId::Death, 0.6, 0.9},     {TSoundId::Respawn, 0.4, 0.6},  {TSoundId::Purchase, 0.2, 0.35},
      {TSoundId::Jump, 0.12, 0.2},     {TSoundId::DryFire, 0.05, 0.1},
  };
  for (const TCase& c : cases) {
    const char* name = SoundFileName(c.Id);
    SCOPED_TRACE(name);
    std::string error;
    const auto sound = ParseWav(ReadFile(content::SoundsDir() / name), &error);
    ASSERT_TRUE(sound) << error;
    EXPECT_EQ(sound->Rate, 22050);
    const double seconds = double(sound->Samples.size()) / sound->Rate;
    EXPECT_GE(seconds, c.MinSeconds);
    EXPECT_LE(seconds, c.MaxSeconds);

    int peak = 0;
    double sum = 0;
    for (const int16_t s : sound->Samples) {
      peak = std::max(peak, std::abs(int(s)));
      sum += s;
    }
    // Clearly audible, yet with headroom for the mix: nothing near clipping.
    EXPECT_GE(peak, 12000);
    EXPECT_LE(peak, 26000);
    EXPECT_LT(std::abs(sum / double(sound->Samples.size())), 100) << "DC offset";
    // A sound that starts or stops on a loud sample clicks.
    EXPECT_LE(std::abs(int(sound->Samples.front())), 16);
    EXPECT_LE(std::abs(int(sound->Samples.back())), 16);
  }
}

}  // namespace
