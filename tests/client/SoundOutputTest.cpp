// The sound device's shell over SDL: the fill runs on SDL's own thread and
// only while something plays; the device rests by itself once the fill has
// nothing left and the next sound wakes it; a missing driver is said once.
// SDL's "dummy" driver, asked for by name, stands in for a sound card: it
// runs the same thread at the device's pace and plays to nobody.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "client/sound/SoundOutput.h"

namespace {

constexpr int WaitMs = 3000;

// Until `done`, for at most WaitMs.
template <typename TDone>
bool WaitFor(TDone done) {
  for (int i = 0; i < WaitMs / 5 && !done(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  return done();
}

class SoundOutput : public testing::Test {
protected:
  void SetUp() override { ::setenv("SDL_AUDIODRIVER", "dummy", 1); }
  void TearDown() override { ::unsetenv("SDL_AUDIODRIVER"); }

  // The fill: sounds for FLeft more periods, then nothing.
  TSoundOutput MakeOutput() {
    return TSoundOutput(
        [this](int16_t* stereo, int frames) {
          FFillThread = std::this_thread::get_id();
          for (int i = 0; i < 2 * frames; ++i) stereo[i] = 1000;
          ++FFills;
          // A sound the game adds while this period mixes: its wake keeps
          // the device going for one more period, which finds it.
          if (FWakeWhileMixing.exchange(false)) {
            FOutput->Wake();
            FLeft = 1;
            return false;
          }
          return --FLeft > 0;
        },
        [this](const std::string& line) { FLines.push_back(line); });
  }

  std::atomic<int> FFills{0}, FLeft{0};
  std::atomic<bool> FWakeWhileMixing{false};
  TSoundOutput* FOutput = nullptr;
  std::atomic<std::thread::id> FFillThread{};
  std::vector<std::string> FLines;
};

TEST_F(SoundOutput, TheFillRunsOnSdlsThreadOnlyWhileSomethingPlays) {
  TSoundOutput output = MakeOutput();
  FOutput = &output;
  ASSERT_TRUE(output.Open()) << (FLines.empty() ? "" : FLines[0]);
  EXPECT_GT(output.Rate(), 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_FALSE(output.Playing());  // opened resting
  EXPECT_EQ(FFills, 0);

  for (const int periods : {3, 1, 2}) {
    FLeft = periods;
    FWakeWhileMixing = periods == 2;  // the first period ends empty, the wake brings the second
    const int before = FFills;
    output.Wake();
    ASSERT_TRUE(WaitFor([&] { return FFills >= before + periods; })) << periods;
    ASSERT_TRUE(WaitFor([&] { return !output.Playing(); })) << periods;  // resting by itself
    const int atRest = FFills;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(FFills, atRest) << periods;  // four periods: nothing asked while resting
    EXPECT_EQ(atRest, before + periods) << periods;
  }
  EXPECT_NE(FFillThread.load(), std::this_thread::get_id());
  EXPECT_TRUE(FLines.empty()) << FLines[0];
}

TEST_F(SoundOutput, WithoutADriverItSaysSoOnceAndStaysQuiet) {
  ::setenv("SDL_AUDIODRIVER", "nosuchdriver", 1);
  TSoundOutput output = MakeOutput();
  EXPECT_FALSE(output.Open());
  EXPECT_FALSE(output.Open());
  FLeft = 5;
  output.Wake();
  EXPECT_FALSE(output.Playing());
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(FFills, 0);
  ASSERT_EQ(FLines.size(), 1u);
  EXPECT_EQ(FLines[0].rfind("no sound device", 0), 0u) << FLines[0];
  EXPECT_TRUE(FLines[0].ends_with("; playing without sound")) << FLines[0];
}

}  // namespace
