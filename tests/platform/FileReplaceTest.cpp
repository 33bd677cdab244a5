// Replacing a file whole: the exact bytes land, a link planted at the file
// or at the name the old scheme wrote first is never written through, and a
// failure keeps the old file and leaves nothing behind.
#include "platform/FileReplace.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <set>
#include <string>

#include "tests/support/Files.h"

namespace fs = std::filesystem;

namespace {

std::set<std::string> Names(const fs::path& dir) {
  std::set<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(dir)) names.insert(entry.path().filename().string());
  return names;
}

TEST(FileReplace, WritesTheExactBytesOverTheOldFileReadableByAll) {
  TTempDir dir;
  const fs::path file = dir / "settings.txt";
  const std::string cases[] = {"10.0.0.1\r\n", std::string("a\0b\n", 4), "", std::string(1 << 20, 'x')};
  for (const std::string& text : cases) {
    std::string error;
    ASSERT_TRUE(ReplaceFile(file, text, &error)) << error;
    EXPECT_EQ(ReadFile(file), text);
    EXPECT_EQ(Names(dir.Path()), std::set<std::string>{"settings.txt"});
  }
  struct stat st {};
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0644u);
}

// A link where the file goes is replaced by the file; a link at FILE.new,
// where the text once went first, is left alone. What either points to is
// never touched.
TEST(FileReplace, APlantedLinkIsNeverWrittenThrough) {
  for (const char* planted : {"name.txt", "name.txt.new"}) {
    SCOPED_TRACE(planted);
    TTempDir dir;
    const fs::path victim = dir / "victim";
    WriteFile(victim, "precious\n");
    fs::create_symlink(victim, dir / planted);
    const fs::path file = dir / "name.txt";
    std::string error;
    ASSERT_TRUE(ReplaceFile(file, "Anna\n", &error)) << error;
    EXPECT_EQ(ReadFile(victim), "precious\n");
    EXPECT_FALSE(fs::is_symlink(file));
    EXPECT_EQ(ReadFile(file), "Anna\n");
  }
}

// The target a folder (rename fails) or its folder missing (nothing can be
// made): said, the old state kept, no temporary left.
TEST(FileReplace, AFailureKeepsTheOldAndLeavesNothingBehind) {
  TTempDir dir;
  fs::create_directory(dir / "sound.txt");
  WriteFile(dir / "sound.txt" / "inside", "kept\n");
  const struct {
    fs::path File;
    const char* Said;
  } cases[] = {
      {dir / "sound.txt", "cannot replace "},
      {dir / "missing" / "sound.txt", "cannot write "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.File.string());
    std::string error;
    EXPECT_FALSE(ReplaceFile(c.File, "off\n", &error));
    EXPECT_EQ(error.rfind(c.Said, 0), 0u) << error;
    EXPECT_NE(error.find(c.File.filename().string()), std::string::npos) << error;
    EXPECT_EQ(Names(dir.Path()), std::set<std::string>{"sound.txt"});
    EXPECT_EQ(ReadFile(dir / "sound.txt" / "inside"), "kept\n");
  }
}

}  // namespace
