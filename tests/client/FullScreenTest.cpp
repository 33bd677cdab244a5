// The real ClientDorvex under a real X server (Xvfb) with no window manager,
// so nobody acts on its full-screen request: the window must take the
// screen's geometry itself, at any device pixel ratio. Skipped when Xvfb or
// xwininfo is not installed.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "tests/support/ChildProcess.h"
#include "tests/support/Files.h"
#include "tests/support/GameContent.h"
#include "tests/support/Xvfb.h"

namespace {

constexpr int WaitMs = 10000;

// xwininfo's report on the game window, or empty while there is none.
std::string WindowInfo(const std::string& display) {
  const std::string command = "DISPLAY=" + display + " xwininfo -name 'Engine Taliv C ' 2>/dev/null";
  std::string out;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[256];
    while (fgets(buffer, sizeof buffer, pipe)) out += buffer;
    pclose(pipe);
  }
  return out;
}

bool HasLine(const std::string& info, const std::string& line) {
  return info.find(line + "\n") != std::string::npos;
}

}  // namespace

TEST(FullScreen, TheWindowTakesTheScreenWithoutAWindowManager) {
  if (FindOnPath("Xvfb").empty() || FindOnPath("xwininfo").empty()) GTEST_SKIP() << "needs Xvfb and xwininfo";
  for (const char* scale : {"1", "1.5"}) {
    SCOPED_TRACE(std::string("QT_SCALE_FACTOR=") + scale);
    TXvfb xvfb;
    // 1.5 divides it: at other sizes Qt rounds the logical size, a pixel either way.
    ASSERT_TRUE(xvfb.Start("1200x900x24"));
    TTempDir temp;
    TChildProcess client;
    ASSERT_TRUE(client.Start({DORVEX_CLIENT_BIN, "--mute"}, (content::SourceDir() / "game").string(),
                             (temp / "client.log").string(),
                             {"DISPLAY=" + xvfb.Display(), "QT_QPA_PLATFORM=xcb",
                              std::string("QT_SCALE_FACTOR=") + scale}));
    std::string info;
    const int64_t end = MonotonicUs() + int64_t(WaitMs) * 1000;
    while (client.Running() && MonotonicUs() < end) {
      info = WindowInfo(xvfb.Display());
      if (HasLine(info, "  Map State: IsViewable")) break;
      SleepMs(50);
    }
    EXPECT_TRUE(HasLine(info, "  Map State: IsViewable")) << info << ReadFile(temp / "client.log");
    EXPECT_TRUE(HasLine(info, "  Absolute upper-left X:  0")) << info;
    EXPECT_TRUE(HasLine(info, "  Absolute upper-left Y:  0")) << info;
    EXPECT_TRUE(HasLine(info, "  Width: 1200")) << info;
    EXPECT_TRUE(HasLine(info, "  Height: 900")) << info;
    client.Stop();
  }
}
