// Whether sound plays: --mute and the remembered choice, the device opened
// once and only when something can play, the M key's toggle remembered, and
// the lines the player is told.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "client/sound/SoundChoice.h"
#include "client/sound/SoundSwitch.h"
#include "tests/support/Files.h"

namespace {

constexpr uint8_t Me = 1;
constexpr int EffectSamples = 2205;  // each effect: 0.1 s at the files' 22050 Hz

class SoundSwitch : public testing::Test {
protected:
  // The effects in FData/sounds/: `names` only, or none at all.
  void WriteEffects(const std::vector<const char*>& names) {
    std::filesystem::create_directories(FData / "sounds");
    TWavSound s;
    s.Samples.assign(EffectSamples, 8000);
    for (const char* name : names) WriteFile(FData / "sounds" / name, WriteWav(s));
  }
  void WriteAllEffects() { WriteEffects({SoundFileNames.begin(), SoundFileNames.end()}); }

  TSoundSwitch MakeSwitch(bool muteOption) {
    return TSoundSwitch(
        *FSound, muteOption,
        [this]() -> std::optional<int32_t> {
          ++FOpens;
          return FDeviceRate;
        },
        [this](const std::string& line) { FLines.push_back(line); });
  }
  // No config folder: the choice lives in FBase, as when the system names none.
  void Start(TSoundSwitch& sw) { sw.Start(FBase.Path(), {}, {FData.Path()}); }

  // Whether the local player's shot is heard now; the mix is played out after.
  bool Heard() {
    TEventList events;
    events.Add({TEventKind::Shot, Me, 0, 0});
    FSound->Take(events, TListener{Me, 0});
    const bool heard = FSound->ActiveVoices() > 0;
    std::vector<int16_t> out(2 * 4 * EffectSamples);
    FSound->Mix(out.data(), 4 * EffectSamples);
    return heard;
  }
  std::string Choice() const { return ReadFile(FBase / SoundChoiceFileName); }

  TTempDir FBase, FData;
  std::optional<TGameSound> FSound{std::in_place};  // emplaced anew for each case
  std::optional<int32_t> FDeviceRate = 22050;
  int FOpens = 0;
  std::vector<std::string> FLines;
};

TEST_F(SoundSwitch, StartMutesByOptionOrChoiceAndOpensOnlyWhenSomethingPlays) {
  enum class TEffects { All, OnlyShot, NoneLoadable, NoFolder };
  struct TCase {
    const char* Name;
    bool MuteOption;
    const char* Remembered;  // sound.txt; null: none
    TEffects Effects;
    bool Muted;
    int Opens;
    std::size_t Lines;
  } const cases[] = {
      {"plain start", false, nullptr, TEffects::All, false, 1, 0},
      {"remembered on", false, "on\n", TEffects::All, false, 1, 0},
      {"--mute", true, "on\n", TEffects::All, true, 0, 0},
      {"remembered off", false, "off\n", TEffects::All, true, 0, 0},
      {"one effect is enough", false, nullptr, TEffects::OnlyShot, false, 1, SoundCount - 1},
      {"no effect loads", false, nullptr, TEffects::NoneLoadable, false, 0, SoundCount},
      {"no sounds folder", false, nullptr, TEffects::NoFolder, false, 0, 1},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    std::filesystem::remove_all(FData / "sounds");
    std::filesystem::remove(FBase / SoundChoiceFileName);
    if (c.Effects == TEffects::All) WriteAllEffects();
    if (c.Effects == TEffects::OnlyShot) WriteEffects({"shot.wav"});
    if (c.Effects == TEffects::NoneLoadable) WriteEffects({});
    if (c.Remembered) WriteFile(FBase / SoundChoiceFileName, c.Remembered);
    FSound.emplace();
    FOpens = 0;
    FLines.clear();

    TSoundSwitch sw = MakeSwitch(c.MuteOption);
    Start(sw);
    EXPECT_EQ(FSound->Muted(), c.Muted);
    EXPECT_EQ(FOpens, c.Opens);
    EXPECT_EQ(Heard(), c.Opens == 1);
    ASSERT_EQ(FLines.size(), c.Lines);
    // Starting never writes the choice: --mute holds for this start only.
    EXPECT_EQ(Choice(), c.Remembered ? c.Remembered : "");
    if (c.Effects == TEffects::NoFolder) {
      EXPECT_EQ(FLines[0].rfind("no sounds/ folder in any of:", 0), 0u) << FLines[0];
      EXPECT_NE(FLines[0].find(FData.Path().string()), std::string::npos) << FLines[0];
      EXPECT_TRUE(FLines[0].ends_with("; playing without sound")) << FLines[0];
    }
  }
}

// The mix is made at the rate the device took, not the usual one.
TEST_F(SoundSwitch, TheMixRunsAtTheDevicesRate) {
  WriteAllEffects();
  TSoundSwitch sw = MakeSwitch(false);
  Start(sw);
  TEventList events;
  events.Add({TEventKind::Shot, Me, 0, 0});
  FSound->Take(events, TListener{Me, 0});
  std::vector<int16_t> out(2 * EffectSamples);
  FSound->Mix(out.data(), EffectSamples);
  EXPECT_EQ(FSound->ActiveVoices(), 0);  // one frame per sample: played out exactly
}

TEST_F(SoundSwitch, ToggleIsRememberedAndTheDeviceIsOpenedAtMostOnce) {
  WriteAllEffects();
  WriteFile(FBase / SoundChoiceFileName, "off\n");
  TSoundSwitch sw = MakeSwitch(false);
  Start(sw);
  ASSERT_EQ(FOpens, 0);
  const struct {
    bool Muted;
    const char* Choice;
  } steps[] = {{false, "on\n"}, {true, "off\n"}, {false, "on\n"}};
  for (const auto& step : steps) {
    sw.Toggle(FBase.Path(), {});
    EXPECT_EQ(FSound->Muted(), step.Muted);
    EXPECT_EQ(Choice(), step.Choice);
    EXPECT_EQ(Heard(), !step.Muted);
    EXPECT_EQ(FOpens, 1);
  }
  EXPECT_TRUE(FLines.empty());
}

// A device missing at the first try, or failing later, is not tried again:
// the game plays on silent.
TEST_F(SoundSwitch, ADeviceThatFailedStaysClosed) {
  WriteAllEffects();
  for (const bool missing : {true, false}) {
    SCOPED_TRACE(missing ? "missing" : "failed while playing");
    FSound.emplace();
    FOpens = 0;
    FDeviceRate = missing ? std::nullopt : std::optional<int32_t>(22050);
    TSoundSwitch sw = MakeSwitch(false);
    Start(sw);
    if (!missing) {
      ASSERT_TRUE(Heard());
      sw.DeviceFailed();
    }
    EXPECT_FALSE(Heard());
    sw.Toggle(FBase.Path(), {});
    sw.Toggle(FBase.Path(), {});
    EXPECT_FALSE(FSound->Muted());
    EXPECT_FALSE(Heard());
    EXPECT_EQ(FOpens, 1);
  }
}

// Without effects the toggle still switches and is remembered, but nothing
// opens the device.
TEST_F(SoundSwitch, WithoutEffectsTheToggleNeverOpensTheDevice) {
  TSoundSwitch sw = MakeSwitch(true);
  Start(sw);
  sw.Toggle(FBase.Path(), {});
  EXPECT_FALSE(FSound->Muted());
  EXPECT_EQ(Choice(), "on\n");
  EXPECT_EQ(FOpens, 0);
}

TEST_F(SoundSwitch, AChoiceThatCannotBeWrittenIsSaidAndStillHolds) {
  WriteAllEffects();
  TSoundSwitch sw = MakeSwitch(false);
  Start(sw);
  const std::filesystem::path gone = FBase / "no-such-folder";
  sw.Toggle(gone, {});
  EXPECT_TRUE(FSound->Muted());
  ASSERT_EQ(FLines.size(), 1u);
  EXPECT_EQ(FLines[0].rfind("sound off, but not remembered: cannot write ", 0), 0u) << FLines[0];
  sw.Toggle(gone, {});
  EXPECT_FALSE(FSound->Muted());
  ASSERT_EQ(FLines.size(), 2u);
  EXPECT_EQ(FLines[1].rfind("sound on, but not remembered: ", 0), 0u) << FLines[1];
}

// With a config folder the choice goes there, the folder made on the first
// toggle, unless the working directory already holds one (a portable copy).
TEST_F(SoundSwitch, TheChoiceLivesInTheConfigFolderUnlessTheBaseHoldsIt) {
  WriteAllEffects();
  TTempDir home;
  const std::filesystem::path config = home / "config" / "dorvex";
  {
    TSoundSwitch sw = MakeSwitch(false);
    sw.Start(FBase.Path(), config, {FData.Path()});
    sw.Toggle(FBase.Path(), config);
  }
  EXPECT_EQ(ReadFile(config / SoundChoiceFileName), "off\n");
  EXPECT_FALSE(std::filesystem::exists(FBase / SoundChoiceFileName));
  {
    TSoundSwitch sw = MakeSwitch(false);
    sw.Start(FBase.Path(), config, {FData.Path()});
    EXPECT_TRUE(FSound->Muted());
  }
  WriteFile(FBase / SoundChoiceFileName, "on\n");
  TSoundSwitch sw = MakeSwitch(false);
  sw.Start(FBase.Path(), config, {FData.Path()});
  EXPECT_FALSE(FSound->Muted());
  sw.Toggle(FBase.Path(), config);
  EXPECT_EQ(Choice(), "off\n");
  sw.Toggle(FBase.Path(), config);
  EXPECT_EQ(Choice(), "on\n");
  EXPECT_EQ(ReadFile(config / SoundChoiceFileName), "off\n");
  EXPECT_TRUE(FLines.empty());
}

}  // namespace
