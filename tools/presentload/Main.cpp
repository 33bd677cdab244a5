// presentload: the game client's whole CPU per frame in a real game under a
// real X server, against the yardstick (a window that only paints a ready
// 32-bit picture of its own size ten times a second), in the same run on
// the same Xvfb, at an 800x600 window and full screen.
//
//   presentload [--bin DIR] [--game DIR] [--screen 1920x1080x24] [--seconds 20]
//               [--settle 3] [--repeat 3]
//
// It starts Xvfb itself (no window manager; -displayfd picks a free display),
// a headless ServerDorvex in a copy of the game folder, and for each size
// ClientDorvex with DORVEX_AUTOJOIN=play, which plays the lobby by itself and
// then walks left and right firing, so every frame changes; then the
// yardstick. CPU is every thread's run time from
// /proc/<pid>/task/*/schedstat over the same interval, divided by the
// frames the interval holds at ten a second. The two programs take turns
// going first, round by round; medians over the rounds are reported.
// Needs: xvfb (Debian package).
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/ChildProcess.h"
#include "tests/support/Files.h"
#include "tests/support/HeadlessServer.h"
#include "tests/support/ProcFigures.h"
#include "tests/support/Xvfb.h"

namespace {

constexpr int StartWaitMs = 40000;  // the client's two title pictures take 14 s
constexpr double FramesPerSecond = 10;

struct TOptions {
  std::filesystem::path Bin, Game;
  std::string Screen = "1920x1080x24";
  int Seconds = 20;
  int Settle = 3;
  int Repeat = 3;
};

struct TProgram {
  const char* Name;
  std::string Path;
  bool IsClient;
};

struct TSize {
  const char* Name;
  bool Windowed;
};

struct TFigures {
  bool Ok = false;
  std::string Failure;
  double UsPerFrame = 0;      // the program's CPU per frame
  double XvfbUsPerFrame = 0;  // the X server's, in the same interval
};

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

TFigures Measure(const TProgram& program, const TSize& size, const TOptions& o, const TXvfb& xvfb,
                 uint16_t port, const std::filesystem::path& workDir) {
  TFigures f;
  std::vector<std::string> argv{program.Path};
  if (size.Windowed) argv.push_back("--windowed");
  if (program.IsClient) {
    argv.push_back("--port");
    argv.push_back(std::to_string(port));
  }
  TChildProcess child;
  // A fresh file: a stale one would be read before the program empties it.
  const std::string log = (workDir / "presentload-program.log").string();
  std::error_code ec;
  std::filesystem::remove(log, ec);
  if (!child.Start(argv, workDir.string(), log,
                   {"DISPLAY=" + xvfb.Display(), "QT_QPA_PLATFORM=xcb", "DORVEX_AUTOJOIN=play"})) {
    f.Failure = "cannot start " + program.Path;
    return f;
  }
  const std::string ready = program.IsClient ? "autojoin " : "painted ";
  const std::string line = child.WaitForLog(ready, StartWaitMs);
  if (line.empty() || line == "autojoin failed") {
    f.Failure = line.empty() ? std::string(program.Name) + " did not come up" : "the client got no slot";
    child.Stop();
    f.Failure += "; its output:\n" + ReadFile(log);
    return f;
  }
  SleepMs(o.Settle * 1000);
  const int64_t cpu0 = CpuNs(child.Pid()), x0 = CpuNs(xvfb.FProcess.Pid()), t0 = MonotonicUs();
  SleepMs(o.Seconds * 1000);
  const int64_t cpu1 = CpuNs(child.Pid()), x1 = CpuNs(xvfb.FProcess.Pid()), t1 = MonotonicUs();
  if (!child.Running()) {
    f.Failure = std::string(program.Name) + " ended while measured";
    return f;
  }
  child.Stop();
  const double frames = double(t1 - t0) / 1e6 * FramesPerSecond;
  f.UsPerFrame = double(cpu1 - cpu0) / 1000.0 / frames;
  f.XvfbUsPerFrame = double(x1 - x0) / 1000.0 / frames;
  f.Ok = true;
  return f;
}

std::optional<TOptions> ParseOptions(int argc, char** argv) {
  TOptions o;
  o.Bin = std::filesystem::absolute(argv[0]).parent_path();
  if (argc % 2 == 0) return std::nullopt;  // an option without its value
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string key = argv[i], value = argv[i + 1];
    if (key == "--bin") o.Bin = std::filesystem::absolute(value);
    else if (key == "--game") o.Game = std::filesystem::absolute(value);
    else if (key == "--screen") o.Screen = value;
    else if (key == "--seconds") o.Seconds = std::clamp(std::atoi(value.c_str()), 1, 300);
    else if (key == "--settle") o.Settle = std::clamp(std::atoi(value.c_str()), 0, 60);
    else if (key == "--repeat") o.Repeat = std::clamp(std::atoi(value.c_str()), 1, 20);
    else return std::nullopt;
  }
  if (o.Game.empty()) o.Game = std::filesystem::absolute("game");
  return o;
}

}  // namespace

int main(int argc, char** argv) {
  const auto options = ParseOptions(argc, argv);
  if (!options) {
    std::fprintf(stderr,
                 "usage: presentload [--bin DIR] [--game DIR] [--screen WxHxD] [--seconds N] [--settle N]\n"
                 "                   [--repeat N]\n"
                 "  --bin    where ClientDorvex, ServerDorvex and yardstick are\n"
                 "           (default: beside presentload)\n"
                 "  --game   the game folder, copied for the run (default: ./game)\n");
    return 2;
  }
  const TOptions& o = *options;
  if (FindOnPath("Xvfb").empty()) {
    std::fprintf(stderr, "presentload: needs Xvfb (Debian: apt-get install xvfb)\n");
    return 1;
  }
  std::error_code ec;
  if (!std::filesystem::is_directory(o.Game / "images", ec)) {
    std::fprintf(stderr, "presentload: %s is not the game folder (no images/ in it)\n", o.Game.c_str());
    return 2;
  }

  TTempDir temp;
  const std::filesystem::path workDir = temp / "game";
  std::filesystem::copy(o.Game, workDir, std::filesystem::copy_options::recursive, ec);
  if (ec) {
    std::fprintf(stderr, "presentload: cannot copy %s: %s\n", o.Game.c_str(), ec.message().c_str());
    return 1;
  }
  TXvfb xvfb;
  if (!xvfb.Start(o.Screen)) {
    std::fprintf(stderr, "presentload: Xvfb did not start\n");
    return 1;
  }
  THeadlessServer server;
  if (!server.StartServer((o.Bin / "ServerDorvex").string(), workDir)) {
    std::fprintf(stderr, "presentload: ServerDorvex did not start from %s\n", o.Bin.c_str());
    return 1;
  }
  std::printf("Xvfb %s, screen %s; server on port %u; %d s measured after %d s, %d rounds\n",
              xvfb.Display().c_str(), o.Screen.c_str(), unsigned(server.FPort), o.Seconds, o.Settle,
              o.Repeat);

  const TProgram programs[2] = {{"ClientDorvex", (o.Bin / "ClientDorvex").string(), true},
                                {"yardstick", (o.Bin / "yardstick").string(), false}};
  const TSize sizes[2] = {{"800x600 window", true}, {"full screen", false}};
  // [size][program] -> one figure per round.
  std::vector<TFigures> figures[2][2];
  bool ok = true;
  for (int round = 0; round < o.Repeat; ++round) {
    std::printf("\n#### round %d of %d\n", round + 1, o.Repeat);
    for (int s = 0; s < 2; ++s) {
      // Alternating, so a busy machine weighs on both alike.
      for (int k = 0; k < 2; ++k) {
        const int p = (k == 0) == (round % 2 == 0) ? 0 : 1;
        const TFigures f = Measure(programs[p], sizes[s], o, xvfb, server.FPort, workDir);
        if (f.Ok)
          std::printf("%-15s %-13s %7.0f us/frame  (Xvfb %6.0f us/frame)\n", sizes[s].Name, programs[p].Name,
                      f.UsPerFrame, f.XvfbUsPerFrame);
        else
          std::printf("%-15s %-13s FAILED: %s\n", sizes[s].Name, programs[p].Name, f.Failure.c_str());
        std::fflush(stdout);
        ok = ok && f.Ok;
        figures[s][p].push_back(f);
      }
    }
  }

  std::printf("\n== medians over %d rounds: ClientDorvex | yardstick | ratio (goal <= 1.5) ==\n", o.Repeat);
  for (int s = 0; s < 2; ++s) {
    std::vector<double> cpu[2];
    for (int p = 0; p < 2; ++p)
      for (const TFigures& f : figures[s][p])
        if (f.Ok) cpu[p].push_back(f.UsPerFrame);
    const double c = Median(cpu[0]), y = Median(cpu[1]);
    std::printf("%-15s %7.0f us | %7.0f us | %.2f\n", sizes[s].Name, c, y, y > 0 ? c / y : 0.0);
  }
  return ok ? 0 : 1;
}
