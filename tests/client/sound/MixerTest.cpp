// Voices, their places and who gives way when all are busy.
#include <gtest/gtest.h>

#include <vector>

#include "client/sound/Mixer.h"

namespace {

TWavSound Constant(int16_t value, int length, int rate = 44100) {
  TWavSound s;
  s.Rate = rate;
  s.Samples.assign(std::size_t(length), value);
  return s;
}

// One stereo frame of the mix.
std::pair<int, int> NextFrame(TMixer& mixer) {
  int16_t frame[2];
  mixer.Mix(frame, 1);
  return {frame[0], frame[1]};
}

TEST(Mixer, PanPlacesTheSoundBetweenTheEars) {
  const TWavSound s = Constant(10000, 100);
  struct TCase {
    float Pan;
    int Left, Right;
  } const cases[] = {
      {-1, 10000, 0}, {-0.5f, 10000, 5000}, {0, 10000, 10000}, {0.5f, 5000, 10000}, {1, 0, 10000}, {7, 0, 10000},
  };
  for (const TCase& c : cases) {
    TMixer mixer;
    ASSERT_TRUE(mixer.Play(s, 1, c.Pan));
    const auto [left, right] = NextFrame(mixer);
    EXPECT_NEAR(left, c.Left, 1) << c.Pan;
    EXPECT_NEAR(right, c.Right, 1) << c.Pan;
  }
}

TEST(Mixer, VoicesAddUpClipAndEnd) {
  TMixer mixer;
  const TWavSound loud = Constant(30000, 4), low = Constant(-30000, 4);
  mixer.Play(loud, 1, 0);
  mixer.Play(loud, 1, 0);
  EXPECT_EQ(NextFrame(mixer).first, 32767);  // clipped, not wrapped round
  mixer.StopAll();
  mixer.Play(low, 1, 0);
  mixer.Play(low, 1, 0);
  EXPECT_EQ(NextFrame(mixer).first, -32768);
  std::vector<int16_t> rest(2 * 10);
  mixer.Mix(rest.data(), 10);
  EXPECT_EQ(rest[2 * 3], 0);  // four samples each, one taken before
  EXPECT_EQ(mixer.ActiveVoices(), 0);
}

// A 22.05 kHz effect on a 44.1 kHz device lasts as long as it should, with
// the steps between its samples filled in.
TEST(Mixer, OtherRatesAreStretchedToTheDevice) {
  TWavSound ramp;
  ramp.Rate = 22050;
  ramp.Samples = {0, 1000, 2000, 3000};
  TMixer mixer(44100);
  mixer.Play(ramp, 1, -1);
  std::vector<int16_t> out(2 * 8);
  mixer.Mix(out.data(), 8);
  const std::vector<int16_t> left = {out[0], out[2], out[4], out[6], out[8], out[10], out[12], out[14]};
  EXPECT_EQ(left, (std::vector<int16_t>{0, 500, 1000, 1500, 2000, 2500, 3000, 3000}));
  EXPECT_EQ(mixer.ActiveVoices(), 0);
}

// With every voice busy, the one with least left to give makes room: the
// quietest, or one nearly done. A newcomer quieter than all is not played.
TEST(Mixer, TheLeastAudibleVoiceGivesWay) {
  const TWavSound common = Constant(1000, 100), marked = Constant(2000, 100);
  {
    TMixer mixer;
    for (int i = 0; i < TMixer::MaxVoices - 1; ++i) ASSERT_TRUE(mixer.Play(common, 0.5f, 0));
    ASSERT_TRUE(mixer.Play(marked, 0.1f, 0));                  // the quietest
    EXPECT_FALSE(mixer.Play(common, 0.05f, 0));                // quieter still: dropped
    EXPECT_TRUE(mixer.Play(common, 0.6f, 0));                  // takes the quiet one's place
    EXPECT_NEAR(NextFrame(mixer).first, 11 * 500 + 600, 1);    // the 2000s are gone
  }
  {
    TMixer mixer;
    ASSERT_TRUE(mixer.Play(marked, 0.5f, 0));
    std::vector<int16_t> skip(2 * 90);
    mixer.Mix(skip.data(), 90);                                 // the oldest: 90% played
    for (int i = 0; i < TMixer::MaxVoices - 1; ++i) ASSERT_TRUE(mixer.Play(common, 0.5f, 0));
    EXPECT_TRUE(mixer.Play(common, 0.2f, 0));
    EXPECT_NEAR(NextFrame(mixer).first, 11 * 500 + 200, 1);
    EXPECT_EQ(mixer.ActiveVoices(), TMixer::MaxVoices);
  }
}

}  // namespace
