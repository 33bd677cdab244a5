#include "platform/LineReader.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include "platform/Errors.h"
#include "tests/support/Files.h"

namespace fs = std::filesystem;

namespace {

using TLines = std::vector<std::string>;

TLines Split(const std::string& text, TLineLimits limits = {}) {
  TLineSplitter splitter(limits);
  splitter.Feed(text);
  return splitter.Finish();
}

// `size` bytes of `pattern` over and over, made only as they are read, so
// that a test can offer a huge input and see how much of it was taken.
class TPatternBuf : public std::streambuf {
public:
  TPatternBuf(std::string pattern, std::uint64_t size) : FPattern(std::move(pattern)), FSize(size) {}
  std::uint64_t Consumed() const { return FMade - static_cast<std::uint64_t>(egptr() - gptr()); }

protected:
  int_type underflow() override {
    if (FMade >= FSize) return traits_type::eof();
    const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(sizeof FChunk, FSize - FMade));
    for (std::size_t i = 0; i < n; ++i) FChunk[i] = FPattern[(FMade + i) % FPattern.size()];
    FMade += n;
    setg(FChunk, FChunk, FChunk + n);
    return traits_type::to_int_type(FChunk[0]);
  }

private:
  std::string FPattern;
  std::uint64_t FSize;
  std::uint64_t FMade = 0;
  char FChunk[1024];
};

}  // namespace

TEST(LineReader, SplitsAtEveryBreakKeepsNulAndCutsToTheLimits) {
  using namespace std::string_literals;
  struct TCase {
    std::string Text;
    TLineLimits Limits;
    TLines Lines;
  };
  const TCase cases[] = {
    {"", {}, {}},
    {"a\r\nb\nc\rd", {}, {"a", "b", "c", "d"}},
    {"a\r\r\n\n", {}, {"a", "", ""}},
    {"a\n\rb\r\n", {}, {"a", "", "b"}},
    // A NUL is a byte like any other, wherever it stands.
    {"\0a\r\nb\0\0\r\n\0"s, {}, {"\0a"s, "b\0\0"s, "\0"s}},
    {"a\0\nb"s, {2, 1}, {"a", "b"}},
    // Limits: lines past the count are dropped, lines are cut to the bytes.
    {"abc\ndef\nghi\n", {2, 2}, {"ab", "de"}},
    {"abc\ndef", {5, 0}, {"", ""}},
    {"abc\n", {0, 5}, {}},
    {"\n\n\n", {2, 5}, {"", ""}},
  };
  for (const auto& c : cases) {
    const std::string name = testing::PrintToString(c.Text) + " limits " +
                             std::to_string(c.Limits.MaxLines) + "," + std::to_string(c.Limits.MaxLineBytes);
    EXPECT_EQ(Split(c.Text, c.Limits), c.Lines) << name;
    std::istringstream in(c.Text);
    EXPECT_EQ(ReadLines(in, c.Limits).Lines(), c.Lines) << name;
  }
}

TEST(LineReader, PiecesSplitAnywhereGiveTheSameLines) {
  // Every cut, CR LF included, and a line reaching its limit across the cut.
  const std::string text = "ab\r\ncd\r\r\nefghij\n\n\rk";
  for (TLineLimits limits : {TLineLimits{}, TLineLimits{4, 3}}) {
    const TLines whole = Split(text, limits);
    for (std::size_t cut = 0; cut <= text.size(); ++cut) {
      TLineSplitter splitter(limits);
      const std::size_t first = splitter.Feed(std::string_view(text).substr(0, cut));
      if (first == cut) splitter.Feed(std::string_view(text).substr(cut));
      EXPECT_EQ(splitter.Finish(), whole) << "cut at " << cut << ", max lines " << limits.MaxLines;
    }
  }
}

TEST(LineReader, StopsTakingOnceTheLinesWantedAreHad) {
  // The last line wanted ends at a break, or is full: the rest is not taken.
  struct TCase {
    std::string Text;
    TLineLimits Limits;
    std::size_t Taken;
  };
  const TCase cases[] = {
    {"a\nb\nc", {2, 9}, 4},
    {"a\r\nb", {1, 9}, 2},  // the LF after the last CR is not needed
    {"a\nbcdef", {2, 3}, 5},
    {"abc\nd", {5, 9}, 5},
  };
  for (const auto& c : cases) {
    TLineSplitter splitter(c.Limits);
    EXPECT_EQ(splitter.Feed(c.Text), c.Taken) << testing::PrintToString(c.Text);
  }
}

TEST(LineReader, ReadsOnlyABoundedHeadOfAHugeInput) {
  // Five megabytes of line breaks: 61 empty lines from the first read alone.
  TPatternBuf breaks("\n", 5u << 20);
  std::istream breaksIn(&breaks);
  EXPECT_EQ(ReadLines(breaksIn, {61, 40}).Lines(), TLines(61, ""));
  EXPECT_LE(breaks.Consumed(), 4096u);

  // One huge line as the only line wanted: taken only until it is full.
  TPatternBuf title("x", 5u << 20);
  std::istream titleIn(&title);
  EXPECT_EQ(ReadLines(titleIn, {1, 40}).Lines(), TLines{std::string(40, 'x')});
  EXPECT_LE(title.Consumed(), 4096u);

  // Huge lines before the last one wanted are read through to find where
  // the next begins, and only their first bytes are kept.
  TPatternBuf wide("x", 5u << 20);
  std::istream wideIn(&wide);
  EXPECT_EQ(ReadLines(wideIn, {61, 40}).Lines(), TLines{std::string(40, 'x')});
  EXPECT_EQ(wide.Consumed(), 5u << 20);
  TPatternBuf lines(std::string(1u << 20, 'y') + "\r\n", 3u * ((1u << 20) + 2));
  std::istream linesIn(&lines);
  EXPECT_EQ(ReadLines(linesIn, {61, 40}).Lines(), TLines(3, std::string(40, 'y')));
}

namespace {

class TLineReaderFiles : public ::testing::Test {
protected:
  TTempDir FTemp;
  const fs::path FDir = FTemp.Path();
};

}  // namespace

TEST_F(TLineReaderFiles, ReadsTheHeadOfAFileWithItsNulBytes) {
  using namespace std::string_literals;
  const fs::path path = FDir / "a.map";
  WriteFile(path, "t\0tle\r\n12\0\n"s + std::string(100000, '\n'));
  EXPECT_EQ(ReadLines(path, {3, 40}).Lines(), (TLines{"t\0tle"s, "12\0"s, ""}));
}

TEST_F(TLineReaderFiles, AFileThatCannotBeReadNamesItsPath) {
  for (const fs::path& path : {FDir / "missing.map", FDir}) {
    try {
      ReadLines(path, {});
      ADD_FAILURE() << "no error for " << path;
    } catch (const EFOpenError& e) {
      EXPECT_EQ(std::string(e.what()), "Cannot open file " + path.string());
    }
  }
}
