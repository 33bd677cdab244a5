// The real ClientDorvex on an X server of the test's own (Xvfb): a click on
// the first title picture, sent through the X server (xdotool), brings the
// lobby at once, long before the title's 21 s are up. The lobby plays
// itself (DORVEX_AUTOJOIN) against a real headless server on loopback.
// Skipped without Xvfb or xdotool.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/ChildProcess.h"
#include "tests/support/Files.h"
#include "tests/support/GameContent.h"
#include "tests/support/HeadlessServer.h"
#include "tests/support/Xvfb.h"

namespace {

constexpr int StartWaitMs = 15000;  // the program up and its first title painted
// The lobby with its join after the click: well under the title's 21 s.
constexpr int SkipWaitMs = 10000;

TEST(TitleSkip, AClickOnTheTitleBringsTheLobby) {
  if (FindOnPath("Xvfb").empty()) GTEST_SKIP() << "needs Xvfb (Debian: xvfb)";
  if (FindOnPath("xdotool").empty()) GTEST_SKIP() << "needs xdotool (Debian: xdotool)";
  TTempDir temp;
  std::filesystem::create_directories(temp / "server" / "maps");
  std::filesystem::copy(content::MapsDir(), temp / "server" / "maps", std::filesystem::copy_options::recursive);
  THeadlessServer server;
  ASSERT_TRUE(server.StartServer(DORVEX_SERVER_BIN, temp / "server"));

  TXvfb xvfb;
  ASSERT_TRUE(xvfb.Start("1024x768x24"));
  const std::filesystem::path log = temp / "client.log";
  TChildProcess client;
  ASSERT_TRUE(client.Start({DORVEX_CLIENT_BIN, "--windowed", "--mute", "--port", std::to_string(server.FPort)},
                           (content::SourceDir() / "game").string(), log.string(),
                           {"DISPLAY=" + xvfb.Display(), "QT_QPA_PLATFORM=xcb", "DORVEX_AUTOJOIN=1",
                            "DORVEX_STARTUP_PROBE=1"}));
  ASSERT_FALSE(client.WaitForLog("first title", StartWaitMs).empty()) << ReadFile(log);

  // Without a window manager the pointer is moved onto the window itself.
  TChildProcess tool;
  ASSERT_TRUE(tool.Start({FindOnPath("xdotool"), "search", "--sync", "--name", "Engine Taliv", "mousemove",
                          "--window", "%1", "20", "20", "click", "1"},
                         "", (temp / "xdotool.log").string(), {"DISPLAY=" + xvfb.Display()}));
  ASSERT_TRUE(tool.WaitForExit(5000));
  ASSERT_EQ(tool.Status(), 0) << ReadFile(temp / "xdotool.log");

  EXPECT_EQ(client.WaitForLog("autojoin ", SkipWaitMs), "autojoin playing") << ReadFile(log);
  client.Stop();
}

}  // namespace
