/*
 * Ties the mute choice, the loaded effects and the device together. Start applies --mute or the
 * remembered choice, finds the data folder, loads the effects, reports each one skipped, and opens
 * the device unless muted. Toggle flips the choice, opens the device the first time sound comes
 * on, and saves the choice. OpenDevice tries at most once.
 */
#include "client/sound/SoundSwitch.h"

#include <utility>

#include "client/sound/SoundChoice.h"
#include "platform/Catalogue.h"
#include "platform/GameData.h"
#include "platform/OwnFiles.h"

TSoundSwitch::TSoundSwitch(TGameSound& sound, bool muteOption, TOpenDevice openDevice, TReport report)
    : FSound(sound), FMuteOption(muteOption), FOpenDevice(std::move(openDevice)), FReport(std::move(report)) {}

void TSoundSwitch::Start(const std::filesystem::path& baseDir, const std::filesystem::path& configDir,
                         const std::vector<std::filesystem::path>& dataCandidates) {
  // --mute wins, but the file is read even then.
  FSound.SetMuted(FMuteOption || ReadSoundMuted(OwnFilePath(baseDir, configDir, SoundChoiceFileName)));
  std::string problem;
  const std::filesystem::path data = FindGameData(dataCandidates, "sounds", &problem);
  if (data.empty()) {
    FReport(Filled(Translate("SoundOutput", "%1; playing without sound"), {problem}));
    return;
  }
  const std::vector<std::string> skipped = FSound.Load(data / "sounds");
  for (const std::string& message : skipped) FReport(message);
  // Load returns one message per failed effect, so fewer messages than SoundCount means at least
  // one effect loaded.
  FHaveSounds = int(skipped.size()) < SoundCount;
  if (!FSound.Muted()) OpenDevice();
}

void TSoundSwitch::Toggle(const std::filesystem::path& baseDir, const std::filesystem::path& configDir) {
  const bool muted = !FSound.Muted();
  FSound.SetMuted(muted);
  // A game started muted opens its device on the first unmute.
  if (!muted) OpenDevice();
  const std::filesystem::path file = OwnFilePath(baseDir, configDir, SoundChoiceFileName);
  std::string error;
  // The new state is already in effect whether or not saving succeeds. If the folder cannot be
  // made, the write is skipped.
  if (!MakeOwnFolder(file, configDir, &error) || !WriteSoundMuted(file, muted, &error))
    FReport(std::string("sound ") + (muted ? "off" : "on") + ", but not remembered: " + error);
}

void TSoundSwitch::DeviceFailed() { FSound.SetOutputOpen(false); }

void TSoundSwitch::OpenDevice() {
  // With nothing to play the device is left alone.
  if (FDeviceTried || !FHaveSounds) return;
  FDeviceTried = true;
  // A failed open still counts as tried, so it is never retried.
  if (const std::optional<int32_t> rate = FOpenDevice()) FSound.SetOutputOpen(true, *rate);
}
