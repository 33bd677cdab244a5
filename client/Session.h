#pragma once
// The game client's own state beside the rules' (world/World.h): where it
// runs from, how far the title has got, and whether the game is on screen.
// The game window owns one; the lobby reads the paths and starts the game.
#include <cstdint>
#include <filesystem>

struct TSession {
  std::filesystem::path FBaseDir;  // working directory at start-up: settings.txt and sound.txt
  std::filesystem::path FDataDir;  // where images/ and maps/ were found; FBaseDir when empty
  uint8_t FGameRunning = 0;        // frames are drawn only while 1: the lobby closed with a slot
  uint8_t FIntroStage = 0;         // title pictures shown so far, counted by Timer4Timer

  const std::filesystem::path& DataDir() const { return FDataDir.empty() ? FBaseDir : FDataDir; }
};

// The session at start-up: the working directory as the base, and the data
// from the first place that has images/ (platform/GameData.h).
TSession StartingSession();
