/*
 * Checks that ParseBotOptions fills defaults from no arguments, reads each option it is given,
 * takes "auto" as no team, and refuses bad values or unknown flags with an error message.
 */
#include <gtest/gtest.h>

#include "bots/BotOptions.h"

namespace {

TEST(BotOptions, ReadsWhatItIsGivenAndRefusesTheRest) {
  std::string error;
  auto options = ParseBotOptions({}, &error);
  ASSERT_TRUE(options);
  EXPECT_EQ(options->Count, 1);
  EXPECT_FALSE(options->Team);
  EXPECT_EQ(options->Address, 0x7F000001u);
  EXPECT_EQ(options->Port, 7771);
  EXPECT_EQ(options->Skill, 2);

  options = ParseBotOptions({"--count", "10", "--team", "1", "--server", "192.168.0.5", "--port", "4000",
                             "--skill", "3"},
                            &error);
  ASSERT_TRUE(options) << error;
  EXPECT_EQ(options->Count, 10);
  EXPECT_EQ(options->Team, 1);
  EXPECT_EQ(options->Address, 0xC0A80005u);
  EXPECT_EQ(options->Port, 4000);
  EXPECT_EQ(options->Skill, 3);
  EXPECT_EQ(ParseBotOptions({"--team", "auto", "--server", "localhost"}, &error)->Team, std::nullopt);
  EXPECT_TRUE(ParseBotOptions({"--help"}, &error)->Help);
  EXPECT_TRUE(ParseBotOptions({"--version"}, &error)->Version);

  // Each case has a value out of range, a missing value, a non-number, an unreadable server or an
  // unknown flag.
  const std::vector<std::vector<std::string>> bad = {
      {"--count", "0"},  {"--count", "11"},        {"--count"},         {"--team", "2"},
      {"--skill", "4"},  {"--port", "65536"},      {"--port", "x"},     {"--server", "dorvex.example"},
      {"--server", "1.2.3"}, {"--frobnicate"},
  };
  for (const auto& args : bad) {
    error.clear();
    // The flag is printed so that a failure shows which case passed.
    EXPECT_FALSE(ParseBotOptions(args, &error)) << args.front();
    EXPECT_FALSE(error.empty());
  }
}

}  // namespace
