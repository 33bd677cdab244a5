/*
 * FindGameData returns the first candidate folder that holds the named subfolder. Otherwise it
 * returns an empty path and a problem naming every candidate. GameDataCandidates builds that list
 * from the working directory and the program's folder. The fixture makes three empty candidate
 * folders in a fresh temporary folder for each test.
 */
#include "platform/GameData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "tests/support/Files.h"
#include "tests/support/GameContent.h"

namespace fs = std::filesystem;

namespace {

// Three candidate folders under a fresh temporary one.
class GameDataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"work", "installed", "source"}) fs::create_directories(FRoot / name);
  }
  std::vector<fs::path> Candidates() const { return {FRoot / "work", FRoot / "installed", FRoot / "source"}; }
  const TTempDir FTemp;
  // Declared after FTemp, so FTemp is already built when its path is read.
  const fs::path FRoot = FTemp.Path();
};

TEST_F(GameDataTest, TheFirstFolderHoldingTheSubFolderWins) {
  struct TCase {
    std::vector<std::string> MapsIn;  // which candidates hold maps/
    std::string Expected;             // "" for none
  };
  const TCase cases[] = {
      {{"work", "installed", "source"}, "work"},  // the working directory first, as always
      {{"installed", "source"}, "installed"},
      {{"source"}, "source"},
  };
  for (const TCase& c : cases) {
    // The cases share one fixture, so maps/ folders left by the previous case are removed first.
    for (const char* name : {"work", "installed", "source"}) fs::remove_all(FRoot / name / "maps");
    for (const std::string& name : c.MapsIn) fs::create_directories(FRoot / name / "maps");
    std::string problem;
    EXPECT_EQ(FindGameData(Candidates(), "maps", &problem), FRoot / c.Expected) << c.Expected;
    EXPECT_EQ(problem, "");
  }
}

TEST_F(GameDataTest, AMissNamesEveryFolderSearched) {
  // A file called maps is not the folder.
  fs::create_directories(FRoot / "work" / "images");
  { std::ofstream(FRoot / "installed" / "maps") << "x"; }
  std::string problem;
  EXPECT_EQ(FindGameData(Candidates(), "maps", &problem), fs::path());
  // The problem is a header, then each candidate on its own indented line in order, with no
  // trailing newline.
  EXPECT_EQ(problem, "no maps/ folder in any of:\n  " + (FRoot / "work").string() + "\n  " +
                         (FRoot / "installed").string() + "\n  " + (FRoot / "source").string());
}

TEST(GameDataCandidates, WorkingDirThenBesideTheProgramThenTheFixedFolders) {
  const auto all = GameDataCandidates("/w", "/opt/dorvex/bin");
  ASSERT_GE(all.size(), 3u);
  EXPECT_EQ(all[0], fs::path("/w"));
  // The second candidate is derived from the program folder: /opt/dorvex/bin gives
  // /opt/dorvex/share/dorvex.
  EXPECT_EQ(all[1], fs::path("/opt/dorvex/share/dorvex"));
  EXPECT_EQ(all.back(), content::SourceDir() / "game");
  // An unknown program folder is left out, and no folder comes twice.
  const auto some = GameDataCandidates(content::SourceDir() / "game", "");
  EXPECT_EQ(some.front(), content::SourceDir() / "game");
  EXPECT_EQ(std::count(some.begin(), some.end(), some.front()), 1);
}

}  // namespace
