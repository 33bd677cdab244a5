#pragma once
// Mixes a bounded number of voices into interleaved 16-bit stereo. Each voice
// is a mono sound with its own gain and left-right place. Plain C++: the Qt
// shell asks for blocks and hands them to the device.
#include <array>
#include <cstdint>
#include <vector>

#include "client/sound/Wav.h"

// The output rate most devices take: the mix's until a device says otherwise.
constexpr int32_t UsualOutputRate = 44100;

class TMixer {
public:
  // Ten players firing at once want more than this; the least audible voice
  // gives way (Play).
  static constexpr int MaxVoices = 12;

  explicit TMixer(int32_t outputRate = UsualOutputRate);

  // The device's rate, frames per second; stops every voice.
  void SetOutputRate(int32_t rate);

  // Starts `sound` (which must outlive the voice). gain: 0..1, 1 = as
  // recorded; pan: -1 left .. 0 centre .. 1 right. With every voice busy the
  // one with the least left to give (gain times the part still to play:
  // the quietest, or the oldest) gives way to a louder newcomer; a newcomer
  // quieter than all of them is not played. True when it plays.
  bool Play(const TWavSound& sound, float gain, float pan);

  // Writes `frames` stereo frames (2 * frames samples) and moves every voice
  // on; a voice that reaches its end is freed. Overloud sums are clipped.
  void Mix(int16_t* stereo, int frames);

  void StopAll();
  int ActiveVoices() const;

private:
  struct TVoice {
    const TWavSound* Sound = nullptr;  // null: free
    uint64_t Position = 0;             // in source samples, 32.32 fixed point
    uint64_t Step = 0;                 // source samples per output frame, 32.32
    float Gain = 0;
    float Left = 0, Right = 0;         // per-channel gain
    float Audible() const;             // gain times the fraction still to play
  };

  int32_t FOutputRate;
  std::array<TVoice, MaxVoices> FVoices{};
  std::vector<float> FSum;  // one block's stereo sum, kept between calls
};
