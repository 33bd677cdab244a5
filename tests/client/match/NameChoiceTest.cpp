// The remembered name: what the lobby offers at the next start.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "client/match/NameChoice.h"
#include "tests/support/Files.h"

namespace {

TEST(NameChoice, ReadsOnlyAValidNameOnTheFirstLine) {
  TTempDir dir;
  const std::filesystem::path file = dir / NameChoiceFileName;
  EXPECT_EQ(ReadPlayerName(file), "");  // missing
  struct {
    std::string Bytes;
    std::string Read;
  } cases[] = {
      {"Anna\n", "Anna"},
      {"Анна К\r\nsecond\n", "Анна К"},
      {"Anna", "Anna"},
      {"", ""},
      {"\n", ""},
      {" Anna\n", ""},                                   // refused by the name rule
      {"Ann\x01" "a\n", ""},
      {std::string(17, 'a') + "\n", ""},                 // one too many
      {std::string(100000, 'a'), ""},                    // read only as far as a name can go
      {"\xff\xfe" "A\n", ""},
  };
  for (const auto& c : cases) {
    WriteFile(file, c.Bytes);
    EXPECT_EQ(ReadPlayerName(file), c.Read) << c.Bytes.substr(0, 20);
  }
  std::filesystem::remove(file);
  std::filesystem::create_directory(file);
  EXPECT_EQ(ReadPlayerName(file), "");
}

TEST(NameChoice, WritesWhatIsReadBack) {
  TTempDir dir;
  const std::filesystem::path file = dir / NameChoiceFileName;
  std::string error;
  for (const std::string name : {"Борис", "Player 2", ""}) {
    ASSERT_TRUE(WritePlayerName(file, name, &error)) << error;
    EXPECT_EQ(ReadPlayerName(file), name);
  }
  EXPECT_FALSE(std::filesystem::exists(dir / "name.txt.new"));
  EXPECT_FALSE(WritePlayerName(dir / "missing" / NameChoiceFileName, "Anna", &error));
  EXPECT_NE(error, "");
}

}  // namespace
