#pragma once
// Short sound effects as 16-bit PCM WAV files: what the generator writes and
// the game reads. A file from elsewhere is accepted when it is 16-bit PCM,
// mono or stereo (folded to mono: the game places each sound itself).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct TWavSound {
  int32_t Rate = 22050;          // samples per second, MinWavRate..MaxWavRate
  std::vector<int16_t> Samples;  // mono
};

constexpr int32_t MinWavRate = 8000;
constexpr int32_t MaxWavRate = 96000;
// An effect is short; anything longer is refused rather than held in memory.
constexpr int32_t MaxWavSeconds = 10;

// The whole file: RIFF header, "fmt " (PCM, 1 channel, 16 bits) and "data".
std::string WriteWav(const TWavSound& sound);

// None with a reason in *error when the bytes are not a WAV file the game
// can play.
std::optional<TWavSound> ParseWav(std::string_view bytes, std::string* error);
