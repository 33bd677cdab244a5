// The real ClientDorvex in a window on an X server of the test's own (Xvfb),
// joined to a real headless server on loopback, running and firing by
// itself (DORVEX_AUTOJOIN=play): how many frames a second reach the screen
// changed, at the screen's rate and with --frames tick. Counted by the
// program's frame probe: a line for each paint, and the window asks for a
// paint only where a present changed pixels. Then a real key through the X
// server (xdotool) must reach the game window, which no window manager gave
// the keyboard back after the lobby. Skipped without Xvfb; the key part
// without xdotool.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <utility>

#include "tests/support/ChildProcess.h"
#include "tests/support/Files.h"
#include "tests/support/GameContent.h"
#include "tests/support/HeadlessServer.h"
#include "tests/support/Xvfb.h"

namespace {

constexpr int StartWaitMs = 40000;  // the two title pictures take 21 s
constexpr int SettleMs = 500;       // the first frames after the lobby
constexpr int CountMs = 2000;

// One windowed client on its own X server, so that neither window covers
// the other.
struct TWindowedClient {
  TWindowedClient(std::string frames, std::filesystem::path dir) : Frames(std::move(frames)), Dir(std::move(dir)) {}
  std::string Frames;  // --frames
  std::filesystem::path Dir;
  TXvfb Xvfb;
  TChildProcess Process;

  std::filesystem::path Log() const { return Dir / "client.log"; }
  bool Start(uint16_t port) {
    std::filesystem::create_directories(Dir);
    // The pointer starts in the screen's middle, off the window: keys
    // reach the window only if it has the keyboard.
    if (!Xvfb.Start("1920x1080x24")) return false;
    return Process.Start({DORVEX_CLIENT_BIN, "--windowed", "--mute", "--port", std::to_string(port), "--frames",
                          Frames},
                         (content::SourceDir() / "game").string(), Log().string(),
                         {"DISPLAY=" + Xvfb.Display(), "QT_QPA_PLATFORM=xcb", "DORVEX_AUTOJOIN=play",
                          "DORVEX_FRAME_PROBE=1"});
  }
  // The program's own lines, without the probe's: what it said went wrong.
  std::string Said() const {
    std::stringstream log(ReadFile(Log()));
    std::string said;
    for (std::string line; std::getline(log, line);)
      if (line.rfind("frame ", 0) != 0) said += line + "\n";
    return said;
  }
  // The frame probe's lines of one kind stamped from `fromUs` up to `toUs`.
  int Lines(const std::string& what, int64_t fromUs, int64_t toUs) const {
    std::stringstream log(ReadFile(Log()));
    int count = 0;
    const std::string prefix = what + " ";
    for (std::string line; std::getline(log, line);) {
      if (line.rfind(prefix, 0) != 0) continue;
      const int64_t at = std::stoll(line.substr(prefix.size()));
      if (at >= fromUs && at < toUs) ++count;
    }
    return count;
  }
  double FramesPerSecond(int64_t fromUs, int64_t toUs) const {
    return Lines("frame", fromUs, toUs) * 1e6 / double(toUs - fromUs);
  }
  // A key that the game ignores, pressed and released through the X server.
  bool PressAKey() {
    TChildProcess tool;
    return tool.Start({FindOnPath("xdotool"), "key", "a"}, "", (Dir / "xdotool.log").string(),
                      {"DISPLAY=" + Xvfb.Display()}) &&
           tool.WaitForExit(5000) && tool.Status() == 0;
  }
};

TEST(FrameRate, FramesFollowTheScreenOrTheTick) {
  if (FindOnPath("Xvfb").empty()) GTEST_SKIP() << "needs Xvfb (Debian: xvfb)";
  TTempDir temp;
  std::filesystem::create_directories(temp / "server" / "maps");
  std::filesystem::copy(content::MapsDir(), temp / "server" / "maps", std::filesystem::copy_options::recursive);
  THeadlessServer server;
  ASSERT_TRUE(server.StartServer(DORVEX_SERVER_BIN, temp / "server"));

  TWindowedClient screen{"screen", temp / "screen"}, tick{"tick", temp / "tick"};
  // Started together: they share the title pictures' wait.
  for (TWindowedClient* c : {&screen, &tick}) ASSERT_TRUE(c->Start(server.FPort)) << c->Frames;
  for (TWindowedClient* c : {&screen, &tick})
    ASSERT_EQ(c->Process.WaitForLog("autojoin ", StartWaitMs), "autojoin playing") << c->Said();
  SleepMs(SettleMs);
  const int64_t from = MonotonicUs();
  SleepMs(CountMs);
  const int64_t to = MonotonicUs();
  const bool keys = !FindOnPath("xdotool").empty();
  if (keys) {
    for (TWindowedClient* c : {&screen, &tick}) EXPECT_TRUE(c->PressAKey()) << ReadFile(c->Dir / "xdotool.log");
    SleepMs(300);
  } else {
    std::printf("no xdotool (Debian: xdotool): the keys are not tried\n");
  }
  for (TWindowedClient* c : {&screen, &tick}) {
    EXPECT_TRUE(c->Process.Running()) << c->Said();
    c->Process.Stop();
    if (keys) {
      EXPECT_EQ(c->Lines("key", to, MonotonicUs()), 1) << c->Frames << "\n" << c->Said();
    }
  }

  const double atScreenRate = screen.FramesPerSecond(from, to), atTicks = tick.FramesPerSecond(from, to);
  std::printf("changed frames a second: %.1f at the screen's rate, %.1f once a tick\n", atScreenRate, atTicks);
  EXPECT_GE(atScreenRate, 40) << screen.Said();
  // Ten ticks a second, each one frame; the walk's turns draw nothing new.
  EXPECT_GE(atTicks, 7) << tick.Said();
  EXPECT_LE(atTicks, 13) << tick.Said();
}

}  // namespace
