// The programs' shared command-line reader.
#include <gtest/gtest.h>

#include <sstream>

#include "platform/CommandLine.h"
#include "platform/Version.h"

namespace {

// The defaults differ from the values the tests pass, so a changed field shows that its callback
// ran.
struct TParsed {
  bool Quiet = false;
  int Count = 1;
  std::string Mode = "fit";
};

// The returned reader keeps a pointer and lambdas bound to parsed, so parsed must outlive it.
TCommandLine Line(TParsed& parsed) {
  TCommandLine line("Prog", "About the program.\n");
  line.Switch("--quiet", "say less", &parsed.Quiet);
  // The range 1..10 is inclusive. The callback runs only for a whole number inside it; the reader
  // writes the refusal itself.
  line.Number("--count", "N", "how many", 1, 10, [&parsed](int n) { parsed.Count = n; });
  // A returned text says what the option takes and goes into the refusal, as in "--mode takes fit
  // or fill, not \"zoom\"". Returning nullopt accepts the value.
  line.Valued("--mode", "MODE", "fit or fill", [&parsed](const std::string& mode) -> std::optional<std::string> {
    if (mode != "fit" && mode != "fill") return "fit or fill";
    parsed.Mode = mode;
    return std::nullopt;
  });
  return line;
}

TEST(CommandLine, TakesItsOptionsInAnyOrder) {
  TParsed parsed;
  TCommandLine line = Line(parsed);
  std::string error;
  ASSERT_TRUE(line.Parse({"--mode", "fill", "--quiet", "--count", "10"}, &error)) << error;
  EXPECT_TRUE(parsed.Quiet);
  EXPECT_EQ(parsed.Count, 10);
  EXPECT_EQ(parsed.Mode, "fill");
  EXPECT_FALSE(line.Help() || line.Version());
}

TEST(CommandLine, RefusesWithTheReason) {
  const struct {
    std::vector<std::string> Args;
    // Only the first line is compared, so the error may carry more text after a newline.
    std::string Error;  // its first line
  } cases[] = {
      {{"--count", "0"}, "--count takes a number from 1 to 10, not \"0\""},
      {{"--count", "11"}, "--count takes a number from 1 to 10, not \"11\""},
      {{"--count", "5x"}, "--count takes a number from 1 to 10, not \"5x\""},
      {{"--count", ""}, "--count takes a number from 1 to 10, not \"\""},
      {{"--mode", "zoom"}, "--mode takes fit or fill, not \"zoom\""},
      {{"--count"}, "unknown or incomplete option \"--count\""},
      {{"--quiet=1"}, "unknown or incomplete option \"--quiet=1\""},
      {{"quiet"}, "unknown or incomplete option \"quiet\""},
  };
  // Each case gets a fresh reader and fields, so an earlier refusal leaves no trace.
  for (const auto& c : cases) {
    TParsed parsed;
    TCommandLine line = Line(parsed);
    std::string error;
    EXPECT_FALSE(line.Parse(c.Args, &error)) << c.Args.front();
    EXPECT_EQ(error.substr(0, error.find('\n')), c.Error);
  }
}

TEST(CommandLine, TheUsageNamesEveryOptionAndTheStartUpAnswersHelpVersionAndRefusals) {
  TParsed parsed;
  TCommandLine line = Line(parsed);
  EXPECT_EQ(line.Usage(),
            "usage: Prog [--quiet] [--count N] [--mode MODE] [--help] [--version]\n"
            "  --quiet      say less\n"
            "  --count N    how many\n"
            "  --mode MODE  fit or fill\n"
            "  --help       this text\n"
            "  --version    the version\n"
            "About the program.\n");

  // ReadCommandLine returns nullopt to let the program run on. It returns 0 after writing help or
  // version to out, even when valid options came before "--help". It returns 2 after writing the
  // refusal to err, prefixed by the program name. An unknown option also gets the usage; a bad
  // value does not.
  const struct {
    std::vector<std::string> Args;
    std::optional<int> Status;
    std::string Out, Err;
  } cases[] = {
      {{"--quiet"}, std::nullopt, "", ""},
      {{"--count", "3", "--help"}, 0, line.Usage(), ""},
      {{"-h"}, 0, line.Usage(), ""},
      {{"--version"}, 0, "Prog " + DorvexVersion() + "\n", ""},
      {{"--count", "0"}, 2, "", "Prog: --count takes a number from 1 to 10, not \"0\"\n"},
      {{"--what"}, 2, "", "Prog: unknown or incomplete option \"--what\"\n" + line.Usage() + "\n"},
  };
  for (const auto& c : cases) {
    TParsed fresh;
    TCommandLine reading = Line(fresh);
    std::ostringstream out, err;
    EXPECT_EQ(ReadCommandLine(reading, c.Args, out, err), c.Status) << c.Args.front();
    EXPECT_EQ(out.str(), c.Out) << c.Args.front();
    EXPECT_EQ(err.str(), c.Err) << c.Args.front();
  }
}

}  // namespace
