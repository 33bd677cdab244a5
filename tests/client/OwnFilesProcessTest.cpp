// The real ClientDorvex started as the desktop menu starts it: a working
// directory of no importance (here an empty one) and a home of its own. The
// name it joins with and the sound choice the M key makes, through a real X
// server (Xvfb, xdotool), land in $XDG_CONFIG_HOME/dorvex/ and nowhere else.
// Skipped without Xvfb or xdotool.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "tests/support/ChildProcess.h"
#include "tests/support/Files.h"
#include "tests/support/GameContent.h"
#include "tests/support/HeadlessServer.h"
#include "tests/support/Xvfb.h"

namespace fs = std::filesystem;

namespace {

constexpr int StartWaitMs = 40000;  // the title pictures come first
constexpr int KeyWaitMs = 5000;

bool PressKey(const std::string& display, const std::string& key, const fs::path& log) {
  TChildProcess tool;
  return tool.Start({FindOnPath("xdotool"), "key", key}, "", log.string(), {"DISPLAY=" + display}) &&
         tool.WaitForExit(5000) && tool.Status() == 0;
}

TEST(OwnFilesProcess, TheNameAndTheSoundChoiceGoToTheConfigFolder) {
  if (FindOnPath("Xvfb").empty() || FindOnPath("xdotool").empty())
    GTEST_SKIP() << "needs Xvfb and xdotool (Debian: xvfb, xdotool)";
  TTempDir temp;
  fs::create_directories(temp / "server" / "maps");
  fs::copy(content::MapsDir(), temp / "server" / "maps", fs::copy_options::recursive);
  THeadlessServer server;
  ASSERT_TRUE(server.StartServer(DORVEX_SERVER_BIN, temp / "server"));

  const fs::path work = temp / "work";
  const fs::path home = temp / "home";
  const fs::path config = home / "config" / "dorvex";
  fs::create_directories(work);
  fs::create_directories(home);
  TXvfb xvfb;
  ASSERT_TRUE(xvfb.Start("1024x768x24"));
  TChildProcess client;
  const fs::path log = temp / "client.log";
  ASSERT_TRUE(client.Start({DORVEX_CLIENT_BIN, "--windowed", "--port", std::to_string(server.FPort), "--name", "Anna"},
                           work.string(), log.string(),
                           {"DISPLAY=" + xvfb.Display(), "QT_QPA_PLATFORM=xcb", "DORVEX_AUTOJOIN=1",
                            "HOME=" + home.string(), "XDG_CONFIG_HOME=" + (home / "config").string(),
                            "PULSE_SERVER=unix:" + (temp / "no-sound-server").string()}));
  ASSERT_EQ(client.WaitForLog("autojoin ", StartWaitMs), "autojoin playing") << ReadFile(log);
  EXPECT_EQ(ReadFile(config / "name.txt"), "Anna\n");

  ASSERT_TRUE(PressKey(xvfb.Display(), "m", temp / "xdotool.log")) << ReadFile(temp / "xdotool.log");
  const int64_t end = MonotonicUs() + int64_t(KeyWaitMs) * 1000;
  while (!fs::exists(config / "sound.txt") && client.Running() && MonotonicUs() < end) SleepMs(50);
  EXPECT_EQ(ReadFile(config / "sound.txt"), "off\n") << ReadFile(log);
  client.Stop();

  for (const char* name : {"sound.txt", "name.txt"}) {
    EXPECT_FALSE(fs::exists(work / name)) << name;
    EXPECT_FALSE(fs::exists(home / name)) << name;
  }
}

}  // namespace
