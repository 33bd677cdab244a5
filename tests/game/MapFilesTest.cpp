// The map files themselves: the layout the loader and the server read.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/Cp1251.h"
#include "tests/support/Files.h"
#include "tests/support/GameContent.h"

namespace {

// Splits on CR LF pairs only, so a lone LF stays inside its line. A last piece without CR LF is
// kept, but a text ending in CR LF adds no empty line: "a\r\nb\r\n" and "a\r\nb" both give {"a",
// "b"}, and an empty text gives none.
std::vector<std::string> CrLfLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
    lines.push_back(text.substr(start, end - start));
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

class ShippedMapFile : public testing::TestWithParam<std::string> {};

TEST(ShippedMaps, TheDefaultMapIsAmongAtLeastThree) {
  const auto maps = content::ShippedMaps();
  EXPECT_GE(maps.size(), 3u);
  EXPECT_NE(std::find(maps.begin(), maps.end(), "default.map"), maps.end());
}

TEST_P(ShippedMapFile, HasATitleThirtyTerrainRowsAndThirtyDrawableObjectRows) {
  const std::string text = ReadFile(content::MapsDir() / GetParam());
  // Only the counts are compared here; a stray LF or CR inside a row still fails the 40-character
  // row checks below.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), std::count(text.begin(), text.end(), '\r'))
      << "every line ends in CR LF";
  const auto lines = CrLfLines(text);
  // 61 lines are the title, then 30 terrain rows, then 30 object rows.
  ASSERT_EQ(lines.size(), 61u);

  const std::string title = Cp1251ToUtf8(lines[0]);
  EXPECT_FALSE(title.empty());
  EXPECT_EQ(title.find('?'), std::string::npos) << "title written in the wrong code page";

  for (int r = 1; r <= 30; ++r) {
    ASSERT_EQ(lines[r].size(), 40u) << "terrain row " << r;
    for (char ch : lines[r]) EXPECT_TRUE(ch >= '0' && ch <= '9') << "terrain row " << r;
  }
  for (int r = 31; r <= 60; ++r) {
    ASSERT_EQ(lines[r].size(), 40u) << "object row " << r - 30;
    for (int c = 0; c < 40; ++c) {
      const char ch = lines[r][c];
      EXPECT_TRUE(ch == '0' || (ch >= 'a' && ch <= 'e')) << "object row " << r - 30;
      // A 40x40 picture starting in the last row or column crosses the screen edge.
      if (ch != '0') {
        EXPECT_TRUE(r < 60 && c < 39) << "object at row " << r - 30 << " column " << c + 1 << " is never drawn";
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Content, ShippedMapFile, testing::ValuesIn(content::ShippedMaps()),
                         [](const testing::TestParamInfo<std::string>& info) {
                           // Each case is named by the file name up to its first dot, so
                           // "default.map" runs as "default".
                           return info.param.substr(0, info.param.find('.'));
                         });

}  // namespace
