/*
 * Mixes the voice slots into 16-bit stereo. Each voice steps through its sound's samples in 32.32
 * fixed point, so a sound of any rate plays at the output rate. When every slot is busy, Play
 * takes the quietest one, judged by its gain times the share still left to play.
 */
#include "client/sound/Mixer.h"

#include <algorithm>

TMixer::TMixer(int32_t outputRate) : FOutputRate(outputRate > 0 ? outputRate : UsualOutputRate) {}

void TMixer::SetOutputRate(int32_t rate) {
  // Every voice is stopped, because each voice's Step was worked out for the old rate.
  if (rate > 0) FOutputRate = rate;
  StopAll();
}

float TMixer::TVoice::Audible() const {
  const double length = double(Sound->Samples.size());
  // A voice of gain 0.8 halfway through a 1000-sample sound counts as 0.4.
  const double left = length - double(Position >> 32);
  return Gain * float(left / length);
}

bool TMixer::Play(const TWavSound& sound, float gain, float pan) {
  if (sound.Samples.empty() || sound.Rate <= 0 || !(gain > 0)) return false;
  gain = std::min(gain, 1.0f);
  pan = std::clamp(pan, -1.0f, 1.0f);
  TVoice* slot = nullptr;
  for (TVoice& v : FVoices) {
    if (!v.Sound) {
      slot = &v;
      break;
    }
    if (!slot || v.Audible() < slot->Audible()) slot = &v;
  }
  // A new sound no louder than the quietest busy voice is refused: gain 0.3 loses to a voice still
  // at 0.4.
  if (slot->Sound && slot->Audible() >= gain) return false;
  slot->Sound = &sound;
  slot->Position = 0;
  // A 22050 Hz sound at 44100 Hz output gives a step of 2^31, which is half a sample per frame.
  slot->Step = (uint64_t(uint32_t(sound.Rate)) << 32) / uint64_t(FOutputRate);
  slot->Gain = gain;
  // Balance, not constant power: the centre is full in both ears, and a
  // source at the edge fades out of the far one.
  slot->Left = gain * std::min(1.0f, 1.0f - pan);
  // At pan -1 the left channel gets the full gain and the right gets 0. At pan 0.5 the left gets
  // half the gain and the right gets all of it.
  slot->Right = gain * std::min(1.0f, 1.0f + pan);
  return true;
}

void TMixer::Mix(int16_t* stereo, int frames) {
  if (frames <= 0) return;
  FSum.assign(std::size_t(frames) * 2, 0.0f);
  for (TVoice& v : FVoices) {
    if (!v.Sound) continue;
    const std::vector<int16_t>& s = v.Sound->Samples;
    const uint64_t end = uint64_t(s.size()) << 32;
    float* out = FSum.data();
    for (int i = 0; i < frames && v.Position < end; ++i) {
      // Linear between neighbouring samples; the last one holds.
      const std::size_t at = std::size_t(v.Position >> 32);
      const float frac = float(v.Position & 0xFFFFFFFFu) * (1.0f / 4294967296.0f);
      const float a = s[at];
      const float b = at + 1 < s.size() ? s[at + 1] : a;
      const float sample = a + (b - a) * frac;
      out[2 * i] += sample * v.Left;
      out[2 * i + 1] += sample * v.Right;
      v.Position += v.Step;
    }
    if (v.Position >= end) v = TVoice{};
  }
  for (std::size_t i = 0; i < FSum.size(); ++i)
    stereo[i] = int16_t(std::clamp(FSum[i], -32768.0f, 32767.0f));
}

void TMixer::StopAll() { FVoices.fill(TVoice{}); }

int TMixer::ActiveVoices() const {
  return int(std::count_if(FVoices.begin(), FVoices.end(), [](const TVoice& v) { return v.Sound != nullptr; }));
}
