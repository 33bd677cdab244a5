// The real game program and a real sound server: a private PulseAudio with a
// null sink, whose monitor is recorded. Shots are heard; with --mute the
// device is never touched; without a server the game plays on silent and
// says so in one line.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/ChildProcess.h"
#include "tests/support/Files.h"
#include "tests/support/GameContent.h"
#include "tests/support/HeadlessServer.h"
#include "tests/support/SoundServer.h"

namespace {

constexpr int StartWaitMs = 40000;  // the client's two title pictures take 14 s
constexpr int PlayMs = 1500;        // firing, after the slot came

// One ClientDorvex that joins by itself, then walks and fires.
struct TPlayer {
  TPlayer(std::vector<std::string> args, std::vector<std::string> environment, std::filesystem::path dir)
      : Args(std::move(args)), Environment(std::move(environment)), Dir(std::move(dir)) {}
  std::vector<std::string> Args;
  std::vector<std::string> Environment;
  std::filesystem::path Dir;
  TChildProcess Process;

  bool Start(uint16_t port) {
    std::filesystem::create_directories(Dir);
    std::vector<std::string> argv{DORVEX_CLIENT_BIN, "--windowed", "--port", std::to_string(port)};
    argv.insert(argv.end(), Args.begin(), Args.end());
    Environment.push_back("DORVEX_AUTOJOIN=play");
    Environment.push_back("QT_QPA_PLATFORM=offscreen");
    return Process.Start(argv, Dir.string(), Log().string(), Environment);
  }
  std::filesystem::path Log() const { return Dir / "client.log"; }
  // The program's own lines (stdout and stderr), but for the autojoin one.
  std::vector<std::string> Lines() const {
    std::vector<std::string> lines;
    std::stringstream log(ReadFile(Log()));
    for (std::string line; std::getline(log, line);)
      if (line.rfind("autojoin ", 0) != 0) lines.push_back(line);
    return lines;
  }
};

class SoundProcess : public testing::Test {
protected:
  void SetUp() override {
    std::filesystem::create_directories(FTemp / "server" / "maps");
    std::filesystem::copy(content::MapsDir(), FTemp / "server" / "maps", std::filesystem::copy_options::recursive);
    ASSERT_TRUE(FServer.StartServer(DORVEX_SERVER_BIN, FTemp / "server"));
  }
  // Starts them all, then waits for each to play; they share the title wait.
  void Play(std::vector<TPlayer*> players) {
    for (TPlayer* p : players) ASSERT_TRUE(p->Start(FServer.FPort));
    for (TPlayer* p : players)
      ASSERT_EQ(p->Process.WaitForLog("autojoin ", StartWaitMs), "autojoin playing") << ReadFile(p->Log());
    SleepMs(PlayMs);
    for (TPlayer* p : players) {
      EXPECT_TRUE(p->Process.Running()) << ReadFile(p->Log());
      p->Process.Stop();
    }
  }
  TTempDir FTemp;
  THeadlessServer FServer;
};

TEST_F(SoundProcess, ShotsAreHeardAndMuteLeavesTheDeviceAlone) {
  if (FindOnPath("pulseaudio").empty() || FindOnPath("parec").empty())
    GTEST_SKIP() << "needs pulseaudio and parec (Debian: pulseaudio, pulseaudio-utils)";
  TSoundServer loud, quiet;
  ASSERT_TRUE(loud.Start(FTemp / "loud"));
  ASSERT_TRUE(quiet.Start(FTemp / "quiet"));
  TPlayer heard{{}, loud.Environment(), FTemp / "heard"};
  TPlayer muted{{"--mute"}, quiet.Environment(), FTemp / "muted"};
  Play({&heard, &muted});
  EXPECT_GT(loud.Peak(), 2000) << loud.Logs() << ReadFile(heard.Log());
  EXPECT_EQ(quiet.Peak(), 0) << ReadFile(muted.Log());
  for (const TPlayer* p : {&heard, &muted})
    for (const std::string& line : p->Lines()) EXPECT_EQ(line.find("without sound"), std::string::npos) << line;
}

TEST_F(SoundProcess, WithoutASoundServerTheGamePlaysSilentAndSaysSoOnce) {
  const std::filesystem::path runtime = FTemp / "runtime";
  std::filesystem::create_directories(runtime);
  ::chmod(runtime.c_str(), 0700);
  TPlayer player{{}, {"PULSE_SERVER=unix:" + (FTemp / "nobody").string(), "XDG_RUNTIME_DIR=" + runtime.string()},
                 FTemp / "player"};
  Play({&player});
  const std::vector<std::string> lines = player.Lines();
  ASSERT_EQ(lines.size(), 1u) << ReadFile(player.Log());
  EXPECT_EQ(lines[0].rfind("ClientDorvex: no sound device", 0), 0u) << lines[0];
  EXPECT_NE(lines[0].find("; playing without sound"), std::string::npos) << lines[0];
}

}  // namespace
