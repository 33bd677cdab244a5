#pragma once
// Whether the game's sound plays: muted by --mute or by the player's
// remembered choice, the device opened once and only when there is
// something to play and sound is on, and the M key's toggle, remembered.
// Plain C++: the device is opened through a function the Qt side gives.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "client/sound/GameSound.h"

class TSoundSwitch {
public:
  // Opens the device: its rate, or none when there is none (it says why itself).
  using TOpenDevice = std::function<std::optional<int32_t>()>;
  // One line for the terminal.
  using TReport = std::function<void(const std::string& line)>;

  // muteOption: --mute, silent this time whatever was remembered. `sound`
  // must outlive the switch.
  TSoundSwitch(TGameSound& sound, bool muteOption, TOpenDevice openDevice, TReport report);

  // Start-up: the choice remembered (sound.txt in baseDir, the working
  // directory, or else in configDir: platform/OwnFiles.h), the effects from
  // the first of dataCandidates that has sounds/, and unless muted the device.
  void Start(const std::filesystem::path& baseDir, const std::filesystem::path& configDir,
             const std::vector<std::filesystem::path>& dataCandidates);
  // Sound off or on, remembered where Start looks for it.
  void Toggle(const std::filesystem::path& baseDir, const std::filesystem::path& configDir);
  // The device failed while playing: silent from now on.
  void DeviceFailed();

private:
  void OpenDevice();

  TGameSound& FSound;
  bool FMuteOption;
  TOpenDevice FOpenDevice;
  TReport FReport;
  bool FHaveSounds = false;    // at least one effect was loaded
  bool FDeviceTried = false;   // opened, or found missing, once: never again
};
