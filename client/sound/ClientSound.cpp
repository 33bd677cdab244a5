/*
 * Wires the effects mix, the output device and the mute switch together. The device pulls its
 * frames from FSound.Mix. The switch opens the device and learns its rate, and a device failure is
 * passed back to the switch.
 */
#include "client/sound/ClientSound.h"

#include <cstdio>
#include <optional>
#include <string>

namespace {

void ReportSound(const std::string& line) { std::fprintf(stderr, "ClientDorvex: %s\n", line.c_str()); }

}  // namespace

TClientSound::TClientSound(bool muteOption)
    : FOutput([this](int16_t* stereo, int frames) { return FSound.Mix(stereo, frames); }, ReportSound),
      FSwitch(
          FSound, muteOption,
          [this]() -> std::optional<int32_t> {
            if (!FOutput.Open()) return std::nullopt;
            return FOutput.Rate();
          },
          ReportSound) {
  // This is set in the body because FOutput is built before FSwitch, so the callback only ever
  // reaches a constructed switch.
  FOutput.FOnFailed = [this] { FSwitch.DeviceFailed(); };
}

void TClientSound::Start(const std::filesystem::path& baseDir, const std::filesystem::path& configDir,
                         const std::vector<std::filesystem::path>& dataCandidates) {
  FSwitch.Start(baseDir, configDir, dataCandidates);
}

void TClientSound::Toggle(const std::filesystem::path& baseDir, const std::filesystem::path& configDir) {
  FSwitch.Toggle(baseDir, configDir);
}

void TClientSound::Hear(const TWorld& world) {
  FSound.Take(FHeard.Take(world.FEvents), TListener{world.FMySlot, world.LocalPlayer().X});
  // The device is woken only while some voice plays, after Take has started the new ones.
  if (FSound.ActiveVoices() > 0) FOutput.Wake();
}
