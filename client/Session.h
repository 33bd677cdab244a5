#pragma once
// The game client's own state beside the rules' (world/World.h): where it
// runs from, how far the title has got, and whether the game is on screen.
// The game window owns one; the lobby reads the paths and starts the game.
#include <cstdint>
#include <filesystem>

// Title 1 again, title 2, then the lobby: FIntroStage's last value.
constexpr uint8_t TitleStages = 3;

struct TSession {
  std::filesystem::path FBaseDir;    // working directory at start-up: settings.txt
  std::filesystem::path FConfigDir;  // sound.txt and name.txt unless FBaseDir has them (platform/OwnFiles.h)
  std::filesystem::path FDataDir;  // where images/ and maps/ were found; FBaseDir when empty
  uint8_t FGameRunning = 0;        // frames are drawn only while 1: the lobby closed with a slot
  uint8_t FIntroStage = 0;         // title pictures shown so far, counted by Timer4Timer

  const std::filesystem::path& DataDir() const { return FDataDir.empty() ? FBaseDir : FDataDir; }
};

// The session at start-up: the working directory as the base, and the data
// from the first place that has images/ (platform/GameData.h).
TSession StartingSession();
