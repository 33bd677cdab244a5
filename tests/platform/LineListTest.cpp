/*
 * Tests TLineList, which splits text into lines at CR LF, LF or CR, ends each line with CR LF when
 * joined, and saves to and loads from files. Index errors raise EListError and file errors raise
 * EFOpenError or EFCreateError, each with a message naming the index or the path. File tests share
 * a fixture that gives each test its own temporary directory. MessageOf turns a thrown game error
 * into its message so the exact wording can be compared.
 */
#include "platform/LineList.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/Errors.h"
#include "tests/support/Files.h"

namespace fs = std::filesystem;

namespace {

using TLines = std::vector<std::string>;

// A fresh directory per test, gone afterwards.
class TLineListFiles : public ::testing::Test {
protected:
  TTempDir FTemp;
  // Members initialise in declaration order, so FTemp exists before its Path() is read here;
  // swapping the two lines would read an unconstructed object.
  const fs::path FDir = FTemp.Path();
};

// Only EDorvexError and its subclasses are caught; any other exception leaves the test.
template <typename F>
std::string MessageOf(F&& f) {
  try {
    f();
  } catch (const EDorvexError& e) {
    return e.what();
  }
  // A call that fails to throw then shows up as a wrong message instead of passing.
  return "<no error>";
}

} // namespace

TEST(LineList, SetTextSplitsAtEveryKindOfBreak) {
  struct TCase {
    std::string Text;
    TLines Lines;
  };
  // A final break adds no empty line. CR LF is one break, but LF CR and CR CR LF each give an
  // extra empty line. Tabs, spaces and high bytes are kept. A NUL ends the text, dropping the
  // rest; a leading NUL gives no lines at all.
  const TCase cases[] = {
    {"", {}},
    {"a", {"a"}},
    {"a\r\n", {"a"}},
    {"a\n", {"a"}},
    {"a\r", {"a"}},
    {"\r\n", {""}},
    {"\r\n\r\n", {"", ""}},
    {"a\r\nb", {"a", "b"}},
    {"a\r\n\r\nb", {"a", "", "b"}},
    {"a\nb\rc", {"a", "b", "c"}},
    {"a\n\rb", {"a", "", "b"}},
    {"a\r\r\n", {"a", ""}},
    {"a\n\n", {"a", ""}},
    {" a \t\r\n\xC0\xFF", {" a \t", "\xC0\xFF"}},
    {std::string("a\0b", 3), {"a"}},
    {std::string("a\r\nb\0c\r\nd", 9), {"a", "b"}},
    {std::string("\0a", 2), {}},
  };
  for (const auto& c : cases) {
    // Starting from "old" shows that SetText replaces the lines rather than appending.
    TLineList list({"old"});
    list.SetText(c.Text);
    EXPECT_EQ(list.Lines(), c.Lines) << testing::PrintToString(c.Text);
  }
}

TEST(LineList, TextEndsEveryLineWithCrLf) {
  EXPECT_EQ(TLineList().Text(), "");
  // One empty line still yields a CR LF, so it differs from an empty list.
  EXPECT_EQ(TLineList({""}).Text(), "\r\n");
  EXPECT_EQ(TLineList({"a", "", "b"}).Text(), "a\r\n\r\nb\r\n");
}

TEST(LineList, StringsChecksTheIndex) {
  const TLineList list({"a", "b", "c", "d", "e"});
  EXPECT_EQ(list.Strings(0), "a");
  EXPECT_EQ(list.Strings(4), "e");
  // The index is signed, and the message carries it as given on either side of the range.
  EXPECT_EQ(MessageOf([&] { list.Strings(5); }), "List index out of bounds (5)");
  EXPECT_EQ(MessageOf([&] { list.Strings(-1); }), "List index out of bounds (-1)");
  EXPECT_THROW(TLineList().Strings(0), EListError);
}

TEST_F(TLineListFiles, SaveWritesCrLfAndLoadReadsItBack) {
  const TLines lines = {"first", "", "\xC8\xE3\xF0\xE0", "  spaced  ", "last"};
  const fs::path path = FDir / "lines.txt";
  TLineList(lines).SaveToFile(path);
  // Saved bytes are exact: non-ASCII bytes and surrounding spaces go out untouched.
  EXPECT_EQ(ReadFile(path), "first\r\n\r\n\xC8\xE3\xF0\xE0\r\n  spaced  \r\nlast\r\n");

  // The stale line shows that loading replaces the contents.
  TLineList loaded({"stale"});
  loaded.LoadFromFile(path);
  EXPECT_EQ(loaded.Lines(), lines);
}

TEST_F(TLineListFiles, SaveReplacesALongerFile) {
  const fs::path path = FDir / "lines.txt";
  // The thousand x's are gone, so saving truncates rather than overwriting in place.
  WriteFile(path, std::string(1000, 'x'));
  TLineList({"a"}).SaveToFile(path);
  EXPECT_EQ(ReadFile(path), "a\r\n");
}

TEST_F(TLineListFiles, EmptyListMakesAnEmptyFile) {
  const fs::path path = FDir / "empty.txt";
  TLineList().SaveToFile(path);
  EXPECT_EQ(fs::file_size(path), 0u);
  TLineList loaded({"stale"});
  loaded.LoadFromFile(path);
  EXPECT_EQ(loaded.Count(), 0u);
}

TEST_F(TLineListFiles, LoadSplitsLikeSetText) {
  const fs::path path = FDir / "mixed.txt";
  // The explicit length keeps the NUL and the bytes after it in the file, and loading must drop
  // them.
  WriteFile(path, std::string("a\nb\rc\r\n\r\nd\0ignored", 15));
  TLineList list;
  list.LoadFromFile(path);
  EXPECT_EQ(list.Lines(), (TLines{"a", "b", "c", "", "d"}));
}

TEST_F(TLineListFiles, LoadOfALargeFileKeepsEveryByte) {
  // Longer than any single read, so the pieces must join up.
  std::string text;
  TLines lines;
  for (int i = 0; i < 20000; ++i) {
    lines.push_back("line " + std::to_string(i));
    text += lines.back() + "\r\n";
  }
  const fs::path path = FDir / "large.txt";
  WriteFile(path, text);
  TLineList list;
  list.LoadFromFile(path);
  EXPECT_EQ(list.Lines(), lines);
}

TEST_F(TLineListFiles, LoadFailureNamesThePathAndKeepsTheList) {
  const fs::path missing = FDir / "missing.txt";
  // A missing file and a directory fail alike, and a failed load leaves the old lines untouched.
  const fs::path cases[] = {missing, FDir};
  for (const auto& path : cases) {
    TLineList list({"keep", "me"});
    EXPECT_EQ(MessageOf([&] { list.LoadFromFile(path); }), "Cannot open file " + path.string());
    EXPECT_EQ(list.Lines(), (TLines{"keep", "me"}));
  }
  TLineList list;
  EXPECT_THROW(list.LoadFromFile(missing), EFOpenError);
}

TEST_F(TLineListFiles, SaveFailureNamesThePath) {
  // Neither a target under a missing folder nor a directory can be created, and saving makes no
  // missing parent folder.
  const fs::path cases[] = {FDir / "no_such_dir" / "out.txt", FDir};
  for (const auto& path : cases) {
    const TLineList list({"a"});
    EXPECT_EQ(MessageOf([&] { list.SaveToFile(path); }), "Cannot create file " + path.string());
    EXPECT_THROW(list.SaveToFile(path), EFCreateError);
  }
  EXPECT_FALSE(fs::exists(FDir / "no_such_dir"));
}

TEST(LineList, SaveReportsAFailedWrite) {
  // Opens fine, then every write fails for want of space.
  const fs::path full = "/dev/full";
  if (!fs::exists(full)) GTEST_SKIP() << "no /dev/full here";
  // A write that fails after the file opened is reported with the same message as a failed create.
  EXPECT_EQ(MessageOf([&] { TLineList({"a"}).SaveToFile(full); }), "Cannot create file /dev/full");
}
