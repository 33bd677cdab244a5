// Where the client's own files live: the config folder, unless the working
// directory already holds the file; and that folder made only when written.
#include "platform/OwnFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/Files.h"

namespace fs = std::filesystem;

namespace {

TEST(OwnFiles, TheWorkingDirectoryWinsOnlyWhenItHoldsTheFile) {
  TTempDir temp;
  const fs::path work = temp / "work";
  const fs::path config = temp / "config" / "dorvex";
  fs::create_directories(work);
  WriteFile(work / "name.txt", "Anna\n");
  fs::create_symlink(temp / "nowhere", work / "keys.txt");  // dangling, but the player's
  fs::create_directories(work / "dir.txt");
  const struct {
    fs::path Config;
    const char* Name;
    fs::path Expected;
  } cases[] = {
      {config, "sound.txt", config / "sound.txt"},  // fresh start
      {config, "name.txt", work / "name.txt"},      // a portable copy
      {config, "keys.txt", work / "keys.txt"},
      {config, "dir.txt", work / "dir.txt"},  // there, even if unwritable: said when written
      {fs::path(), "sound.txt", work / "sound.txt"},  // no config location at all
  };
  for (const auto& c : cases) EXPECT_EQ(OwnFilePath(work, c.Config, c.Name), c.Expected) << c.Name;
  EXPECT_FALSE(fs::exists(temp / "config"));
}

TEST(OwnFiles, OnlyTheConfigFolderIsMade) {
  TTempDir temp;
  const fs::path config = temp / "config" / "dorvex";
  std::string error;
  // A working directory that is gone is not made again.
  EXPECT_TRUE(MakeOwnFolder(temp / "gone" / "sound.txt", config, &error)) << error;
  EXPECT_FALSE(fs::exists(temp / "gone"));
  EXPECT_FALSE(fs::exists(config));
  EXPECT_TRUE(MakeOwnFolder(config / "sound.txt", config, &error)) << error;
  EXPECT_TRUE(fs::is_directory(config));
  EXPECT_TRUE(MakeOwnFolder(config / "sound.txt", config, &error)) << error;  // already there
  // A file where the folder belongs: said, not thrown.
  WriteFile(temp / "blocked", "");
  const fs::path blocked = temp / "blocked" / "dorvex";
  EXPECT_FALSE(MakeOwnFolder(blocked / "sound.txt", blocked, &error));
  EXPECT_NE(error.find("cannot make " + blocked.string()), std::string::npos) << error;
}

}  // namespace
