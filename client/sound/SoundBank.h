#pragma once
// The effects, loaded once from a folder. A file that is missing or not
// playable leaves its effect silent and says so; it never stops the game.
#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "client/sound/SoundNames.h"
#include "client/sound/Wav.h"

class TSoundBank {
public:
  // Bigger files are refused unread: an effect is a few hundred KB at most.
  static constexpr std::uintmax_t MaxFileBytes = 4 * 1024 * 1024;

  // Reads every effect from `folder`; returns one message per effect that
  // could not be loaded (naming the file and why).
  std::vector<std::string> Load(const std::filesystem::path& folder);

  // Null when that effect is silent.
  const TWavSound* Find(TSoundId id) const;

private:
  std::array<std::optional<TWavSound>, SoundCount> FSounds;
};
