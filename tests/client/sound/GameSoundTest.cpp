// From the world's events to voices: which effect, how loud, where; what a
// missing file, muting or a missing device do; the remembered choice.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <iterator>
#include <limits>
#include <thread>
#include <vector>

#include "client/sound/GameSound.h"
#include "client/sound/SoundChoice.h"
#include "client/sound/SoundCues.h"
#include "tests/support/Files.h"

namespace {

constexpr uint8_t Me = 3, Other = 5;
const TListener Listener{Me, 400};

TEST(SoundCues, OwnEventsAreFullAndCentredOthersPlacedAndQuieter) {
  constexpr int32_t Far = std::numeric_limits<int32_t>::max();
  struct TCase {
    TGameEvent Event;
    TSoundId Sound;
    float Gain, Pan;
  } const cases[] = {
      {{TEventKind::Shot, Me, 100, 0}, TSoundId::Shot, 1, 0},
      {{TEventKind::Hit, Me, 400, 0}, TSoundId::Hurt, 1, 0},
      {{TEventKind::Death, Me, 0, 0}, TSoundId::Death, 1, 0},
      {{TEventKind::DryFire, Me, 0, 0}, TSoundId::DryFire, 1, 0},
      {{TEventKind::Shot, Other, 400, 0}, TSoundId::Shot, NearGain, 0},
      {{TEventKind::Hit, Other, 100, 0}, TSoundId::Hit, NearGain + (FarGain - NearGain) * 300 / 800, -0.5f},
      {{TEventKind::Shot, Other, 400 + FullPanDistance, 0}, TSoundId::Shot, NearGain + (FarGain - NearGain) * 600 / 800, 1},
      {{TEventKind::Shot, Other, Far, 0}, TSoundId::Shot, FarGain, 1},
      {{TEventKind::Shot, Other, -Far - 1, 0}, TSoundId::Shot, FarGain, -1},
  };
  for (const TCase& c : cases) {
    const TSoundCue cue = CueFor(c.Event, Listener);
    EXPECT_EQ(cue.Sound, c.Sound) << int(c.Event.Kind) << " at " << c.Event.X;
    EXPECT_NEAR(cue.Gain, c.Gain, 1e-5) << int(c.Event.Kind) << " at " << c.Event.X;
    EXPECT_NEAR(cue.Pan, c.Pan, 1e-5) << int(c.Event.Kind) << " at " << c.Event.X;
  }
}

class GameSound : public testing::Test {
protected:
  void SetUp() override {
    TWavSound s;
    s.Samples.assign(2205, 8000);
    for (const char* name : SoundFileNames) WriteFile(FDir / name, WriteWav(s));
  }
  TEventList Shots(int count) {
    TEventList events;
    for (int i = 0; i < count; ++i) events.Add({TEventKind::Shot, Other, 100 * i, 0});
    return events;
  }
  TTempDir FDir;
};

TEST_F(GameSound, EventsSoundOnceAndOnlyWithADeviceAndUnmuted) {
  TGameSound sound;
  ASSERT_TRUE(sound.Load(FDir.Path()).empty());
  struct TCase {
    bool Open, Muted;
    int Voices;
  } const cases[] = {{true, false, 3}, {false, false, 0}, {true, true, 0}};
  for (const TCase& c : cases) {
    sound.SetOutputOpen(c.Open);
    sound.SetMuted(c.Muted);
    // Read as the window reads the world's list: each event once.
    TEventList events = Shots(3);
    TEventCursor heard;
    sound.Take(heard.Take(events), Listener);
    EXPECT_EQ(sound.ActiveVoices(), c.Voices) << c.Open << c.Muted;
    sound.Take(heard.Take(events), Listener);
    EXPECT_EQ(sound.ActiveVoices(), c.Voices);  // not twice
  }
  sound.SetOutputOpen(true);
  sound.SetMuted(false);
  TEventList events = Shots(2);
  sound.Take(events, Listener);
  sound.SetMuted(true);
  EXPECT_EQ(sound.ActiveVoices(), 0);  // muting silences at once
}

// Each effect that cannot be loaded is named with why; the rest still play.
TEST_F(GameSound, UnloadableEffectsAreSkippedAndNamed) {
  std::filesystem::remove(FDir / "shot.wav");
  WriteFile(FDir / "hit.wav", "RIFF nonsense");
  std::filesystem::resize_file(FDir / "jump.wav", TSoundBank::MaxFileBytes + 1);
  std::filesystem::remove(FDir / "death.wav");
  std::filesystem::create_directory(FDir / "death.wav");
  TSoundBank bank;
  const std::vector<std::string> messages = bank.Load(FDir.Path());
  ASSERT_EQ(messages.size(), 4u);
  EXPECT_NE(messages[0].find("shot.wav skipped: missing"), std::string::npos) << messages[0];
  EXPECT_NE(messages[1].find("hit.wav skipped: not a WAV"), std::string::npos) << messages[1];
  EXPECT_NE(messages[2].find("death.wav skipped"), std::string::npos) << messages[2];
  EXPECT_NE(messages[3].find("jump.wav skipped: larger than"), std::string::npos) << messages[3];
  EXPECT_EQ(bank.Find(TSoundId::Shot), nullptr);
  EXPECT_NE(bank.Find(TSoundId::Hurt), nullptr);

  TGameSound sound;
  sound.Load(FDir.Path());
  sound.SetOutputOpen(true);
  TEventList events;
  events.Add({TEventKind::Shot, Me, 0, 0});
  events.Add({TEventKind::Hit, Me, 0, 0});
  sound.Take(events, Listener);
  EXPECT_EQ(sound.ActiveVoices(), 1);  // the hurt sound; the shot is silent
}

// The device mixes on a thread of its own while the game adds voices and
// mutes from the GUI thread: the lock keeps the two apart (a thread
// sanitizer build finds the mixer's voices written from both without it),
// sound is heard throughout, and muting is silent from the next block on.
TEST_F(GameSound, TheDeviceThreadMixesWhileTheGameAddsAndMutes) {
  TWavSound brief, lasting;
  brief.Samples.assign(7, 9000);
  lasting.Samples.assign(40000, 9000);
  WriteFile(FDir / "shot.wav", WriteWav(brief));
  WriteFile(FDir / "hit.wav", WriteWav(lasting));
  TGameSound sound;
  ASSERT_TRUE(sound.Load(FDir.Path()).empty());
  sound.SetOutputOpen(true, 44100);

  std::atomic<bool> stop{false};
  std::atomic<int> blocks{0}, loudBlocks{0};
  std::thread device([&] {
    std::vector<int16_t> block(2 * 64);
    while (!stop) {
      sound.Mix(block.data(), 64);
      ++blocks;
      if (std::any_of(block.begin(), block.end(), [](int16_t v) { return v != 0; })) ++loudBlocks;
    }
  });
  const auto waitForBlocks = [&](int count) {
    for (int i = 0; i < 3000 && blocks < count; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  };
  waitForBlocks(1);  // the thread runs: a busy machine may start it late
  // Until the device has mixed a good many blocks, at most 200,000 rounds.
  for (int i = 0; i < 200000 && (i < 2000 || blocks < 2000); ++i) {
    TEventList events;
    events.Add({TEventKind::Shot, Other, i % 800, 0});
    events.Add({TEventKind::Hit, Other, 799 - i % 800, 0});
    sound.Take(events, Listener);
    if (i % 50 == 49) {
      sound.SetMuted(true);
      sound.SetMuted(false);
    }
    if (i % 10 == 0) std::this_thread::yield();
  }
  sound.SetMuted(true);
  // The block being mixed as the mute came may still sound; none after it.
  const int mutedAt = blocks;
  waitForBlocks(mutedAt + 2);
  const int loudBeforeLast = loudBlocks;
  waitForBlocks(mutedAt + 4);
  stop = true;
  device.join();
  EXPECT_GT(blocks, mutedAt + 3);
  EXPECT_GT(loudBlocks, 0);
  EXPECT_EQ(loudBlocks, loudBeforeLast);  // nothing heard once muted
  EXPECT_EQ(sound.ActiveVoices(), 0);
  std::vector<int16_t> block(2 * 64, 1);
  EXPECT_FALSE(sound.Mix(block.data(), 64));
}

TEST(SoundChoice, OffIsRememberedAndAnythingElseIsOn) {
  TTempDir dir;
  const auto file = dir / SoundChoiceFileName;
  EXPECT_FALSE(ReadSoundMuted(file));  // never chosen
  std::string error;
  ASSERT_TRUE(WriteSoundMuted(file, true, &error)) << error;
  EXPECT_TRUE(ReadSoundMuted(file));
  ASSERT_TRUE(WriteSoundMuted(file, false, &error)) << error;
  EXPECT_FALSE(ReadSoundMuted(file));
  // Nothing left beside it.
  const std::filesystem::directory_iterator entries(dir.Path());
  EXPECT_EQ(std::distance(begin(entries), end(entries)), 1);
  for (const char* text : {"off\r\n", "off"}) {
    WriteFile(file, text);
    EXPECT_TRUE(ReadSoundMuted(file)) << text;
  }
  const std::string huge(1 << 20, 'x');
  for (const std::string& text : {std::string(), std::string("of"), std::string("offline"), std::string("OFF\n"), huge}) {
    WriteFile(file, text);
    EXPECT_FALSE(ReadSoundMuted(file)) << text.substr(0, 10);
  }
  EXPECT_FALSE(WriteSoundMuted(dir / "no-such-folder" / SoundChoiceFileName, true, &error));
  EXPECT_NE(error.find("cannot write"), std::string::npos) << error;
}

}  // namespace
