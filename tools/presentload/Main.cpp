// presentload: the game client's whole CPU in a real game under a real X
// server against the yardstick (a window that only paints a ready 32-bit
// picture of its own size), in the same run on the same Xvfb, at an 800x600
// window and full screen; or, with --keys, how soon a key shows.
//
//   presentload [--bin DIR] [--game DIR] [--screen 1920x1080x24] [--seconds 20]
//               [--settle 3] [--repeat 3] [--frames screen|tick|both] [--keys N]
//
// It starts Xvfb itself (no window manager; -displayfd picks a free display)
// and a headless ServerDorvex in a copy of the game folder.
//
// CPU: for each size, ClientDorvex with DORVEX_AUTOJOIN=play, which plays
// the lobby by itself and then walks left and right firing, so every frame
// changes; then the yardstick. --frames screen pairs the client drawing at
// the screen's rate with the yardstick at 60 pictures a second, --frames
// tick the client drawing once a tick with the yardstick at 10. CPU is
// every thread's run time from /proc/<pid>/task/*/schedstat over the same
// interval; the frames are those both programs' frame probes
// (DORVEX_FRAME_PROBE: a line per paint) stamp inside it. The programs take
// turns going first, round by round; medians over the rounds are reported.
//
// Keys (--keys N): for each pacing, ClientDorvex with DORVEX_AUTOJOIN=1
// joins a server of its own playing a still map (a floor, nothing animated)
// and stands; xdotool then presses and releases the arrow keys N times,
// right and left in turn, at random moments of the tick. The delay is from
// the probe's line for the key's arrival to its first paint after it; on a
// still map nothing else changes the screen.
// Needs: xvfb, and xdotool for --keys (Debian packages).
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/ChildProcess.h"
#include "tests/support/Files.h"
#include "tests/support/HeadlessServer.h"
#include "tests/support/Median.h"
#include "tests/support/ProcFigures.h"
#include "tests/support/Xvfb.h"

namespace {

constexpr int StartWaitMs = 40000;  // the client's two title pictures take 21 s
constexpr const char* StillMap = "presentload-still.map";

struct TOptions {
  std::filesystem::path Bin, Game;
  std::string Screen = "1920x1080x24";
  int Seconds = 20;
  int Settle = 3;
  int Repeat = 3;
  std::vector<std::string> Frames{"screen"};
  int Keys = 0;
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
  double CpuMsPerSecond = 0;   // the program's
  double XvfbMsPerSecond = 0;  // the X server's, in the same interval
  double FramesPerSecond = 0;  // painted, by the program's probe
};

// The probe's stamps of lines "<what> <us>" in the log.
std::vector<int64_t> Stamps(const std::string& log, const std::string& what) {
  std::vector<int64_t> stamps;
  std::stringstream lines(log);
  const std::string prefix = what + " ";
  for (std::string line; std::getline(lines, line);)
    if (line.rfind(prefix, 0) == 0) stamps.push_back(std::atoll(line.c_str() + prefix.size()));
  return stamps;
}

// The yardstick's rate that stands for a pacing of the client.
const char* YardstickHz(const std::string& frames) { return frames == "screen" ? "60" : "10"; }

TFigures Measure(const TProgram& program, const TSize& size, const std::string& frames, const TOptions& o,
                 const TXvfb& xvfb, uint16_t port, const std::filesystem::path& workDir) {
  TFigures f;
  std::vector<std::string> argv{program.Path};
  if (size.Windowed) argv.push_back("--windowed");
  if (program.IsClient)
    argv.insert(argv.end(), {"--port", std::to_string(port), "--frames", frames});
  else
    argv.insert(argv.end(), {"--hz", YardstickHz(frames)});
  TChildProcess child;
  // A fresh file: a stale one would be read before the program empties it.
  const std::string log = (workDir / "presentload-program.log").string();
  std::error_code ec;
  std::filesystem::remove(log, ec);
  if (!child.Start(argv, workDir.string(), log,
                   {"DISPLAY=" + xvfb.Display(), "QT_QPA_PLATFORM=xcb", "DORVEX_AUTOJOIN=play",
                    "DORVEX_FRAME_PROBE=1"})) {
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
  const double seconds = double(t1 - t0) / 1e6;
  const std::vector<int64_t> painted = Stamps(ReadFile(log), "frame");
  const auto inside = std::count_if(painted.begin(), painted.end(), [&](int64_t t) { return t >= t0 && t < t1; });
  f.CpuMsPerSecond = double(cpu1 - cpu0) / 1e6 / seconds;
  f.XvfbMsPerSecond = double(x1 - x0) / 1e6 / seconds;
  f.FramesPerSecond = double(inside) / seconds;
  f.Ok = true;
  return f;
}

bool MeasureCpu(const TOptions& o, const TXvfb& xvfb, uint16_t port, const std::filesystem::path& workDir) {
  const TProgram programs[2] = {{"ClientDorvex", (o.Bin / "ClientDorvex").string(), true},
                                {"yardstick", (o.Bin / "yardstick").string(), false}};
  const TSize sizes[2] = {{"800x600 window", true}, {"full screen", false}};
  bool ok = true;
  for (const std::string& frames : o.Frames) {
    std::printf("\n=== ClientDorvex --frames %s against yardstick --hz %s ===\n", frames.c_str(),
                YardstickHz(frames));
    // [size][program] -> one figure per round.
    std::vector<TFigures> figures[2][2];
    for (int round = 0; round < o.Repeat; ++round) {
      std::printf("\n#### round %d of %d\n", round + 1, o.Repeat);
      for (int s = 0; s < 2; ++s) {
        // Alternating, so a busy machine weighs on both alike.
        for (int k = 0; k < 2; ++k) {
          const int p = (k == 0) == (round % 2 == 0) ? 0 : 1;
          const TFigures f = Measure(programs[p], sizes[s], frames, o, xvfb, port, workDir);
          if (f.Ok)
            std::printf("%-15s %-13s %6.1f ms/s  %5.1f frames/s  %6.0f us/frame  (Xvfb %6.1f ms/s)\n",
                        sizes[s].Name, programs[p].Name, f.CpuMsPerSecond, f.FramesPerSecond,
                        f.FramesPerSecond > 0 ? f.CpuMsPerSecond * 1000 / f.FramesPerSecond : 0.0,
                        f.XvfbMsPerSecond);
          else
            std::printf("%-15s %-13s FAILED: %s\n", sizes[s].Name, programs[p].Name, f.Failure.c_str());
          std::fflush(stdout);
          ok = ok && f.Ok;
          figures[s][p].push_back(f);
        }
      }
    }
    std::printf("\n== --frames %s, medians over %d rounds, CPU a second: ClientDorvex | yardstick | ratio "
                "(goal <= 1.5) ==\n",
                frames.c_str(), o.Repeat);
    for (int s = 0; s < 2; ++s) {
      std::vector<double> cpu[2], xvfbCpu[2], rate[2];
      for (int p = 0; p < 2; ++p)
        for (const TFigures& f : figures[s][p])
          if (f.Ok) {
            cpu[p].push_back(f.CpuMsPerSecond);
            xvfbCpu[p].push_back(f.XvfbMsPerSecond);
            rate[p].push_back(f.FramesPerSecond);
          }
      const double c = Median(cpu[0]), y = Median(cpu[1]);
      std::printf("%-15s %6.1f ms/s (%4.1f frames/s, Xvfb %5.1f) | %6.1f ms/s (%4.1f frames/s, Xvfb %5.1f) | %.2f\n",
                  sizes[s].Name, c, Median(rate[0]), Median(xvfbCpu[0]), y, Median(rate[1]),
                  Median(xvfbCpu[1]), y > 0 ? c / y : 0.0);
    }
  }
  return ok;
}

// A floor under the Terrorists' spawn (terrain row 4), open above and
// below, no objects: nothing on it moves but a player.
std::string StillMapText() {
  std::string text = "presentload still\r\n";
  for (int row = 1; row <= 30; ++row) text += std::string(40, row == 4 ? '5' : '1') + "\r\n";
  for (int row = 1; row <= 30; ++row) text += std::string(40, '0') + "\r\n";
  return text;
}

bool Xdotool(const std::string& display, const std::string& action, const std::string& key) {
  TChildProcess tool;
  if (!tool.Start({FindOnPath("xdotool"), action, key}, "", "/dev/null", {"DISPLAY=" + display})) return false;
  return tool.WaitForExit(2000) && tool.Status() == 0;
}

struct TKeyFigures {
  bool Ok = false;
  std::string Failure;
  std::vector<double> DelaysMs;  // key to its first paint
  int Unseen = 0;                // keys with no paint within 300 ms
  int Stray = 0;                 // paints long after any key
};

TKeyFigures MeasureKeys(const std::string& frames, const TOptions& o, const TXvfb& xvfb, uint16_t port,
                        const std::filesystem::path& workDir) {
  TKeyFigures f;
  const std::string log = (workDir / "presentload-keys.log").string();
  std::error_code ec;
  std::filesystem::remove(log, ec);
  TChildProcess client;
  if (!client.Start({(o.Bin / "ClientDorvex").string(), "--windowed", "--mute", "--port", std::to_string(port),
                     "--frames", frames},
                    workDir.string(), log,
                    {"DISPLAY=" + xvfb.Display(), "QT_QPA_PLATFORM=xcb", "DORVEX_AUTOJOIN=1",
                     "DORVEX_FRAME_PROBE=1"})) {
    f.Failure = "cannot start ClientDorvex";
    return f;
  }
  if (client.WaitForLog("autojoin ", StartWaitMs) != "autojoin playing") {
    f.Failure = "the client did not join; its output:\n" + ReadFile(log);
    return f;
  }
  const std::string display = xvfb.Display();
  SleepMs(1000);
  // Off the left wall first, so that every press moves the soldier.
  bool sent = Xdotool(display, "keydown", "Right");
  SleepMs(1500);
  sent = Xdotool(display, "keyup", "Right") && sent;
  SleepMs(800);
  const int64_t from = MonotonicUs();
  std::minstd_rand random(7);
  for (int i = 0; i < o.Keys && sent; ++i) {
    // Anywhere in the tick; long enough for the last move to settle.
    SleepMs(400 + int(random() % 200));
    const char* key = i % 2 ? "Left" : "Right";
    sent = Xdotool(display, "keydown", key);
    SleepMs(150);
    sent = Xdotool(display, "keyup", key) && sent;
  }
  SleepMs(500);
  const bool running = client.Running();
  client.Stop();
  if (!sent || !running) {
    f.Failure = !sent ? "xdotool failed" : "ClientDorvex ended; its output:\n" + ReadFile(log);
    return f;
  }
  const std::string text = ReadFile(log);
  std::vector<int64_t> keys = Stamps(text, "key");
  const std::vector<int64_t> painted = Stamps(text, "frame");
  keys.erase(keys.begin(), std::lower_bound(keys.begin(), keys.end(), from));
  if (keys.size() != std::size_t(o.Keys)) {
    f.Failure = std::to_string(keys.size()) + " key lines for " + std::to_string(o.Keys) + " presses";
    return f;
  }
  for (std::size_t i = 0; i < keys.size(); ++i) {
    const auto next = std::lower_bound(painted.begin(), painted.end(), keys[i]);
    if (next == painted.end() || *next - keys[i] > 300000) ++f.Unseen;
    else f.DelaysMs.push_back(double(*next - keys[i]) / 1000);
  }
  // The move of one press is over 400 ms after it, before the next press.
  for (std::size_t i = 0; i + 1 < keys.size(); ++i)
    f.Stray += int(std::count_if(painted.begin(), painted.end(),
                                 [&](int64_t t) { return t > keys[i] + 400000 && t < keys[i + 1]; }));
  f.Ok = true;
  return f;
}

bool MeasureKeyDelays(const TOptions& o, const TXvfb& xvfb, const std::filesystem::path& workDir) {
  if (FindOnPath("xdotool").empty()) {
    std::fprintf(stderr, "presentload: --keys needs xdotool (Debian: apt-get install xdotool)\n");
    return false;
  }
  WriteFile(workDir / "maps" / StillMap, StillMapText());
  THeadlessServer still;
  if (!still.StartServer((o.Bin / "ServerDorvex").string(), workDir, {"--map", StillMap})) {
    std::fprintf(stderr, "presentload: ServerDorvex did not start with %s\n", StillMap);
    return false;
  }
  std::printf("\n=== from a key's arrival to its first paint, %d presses, 800x600 window ===\n", o.Keys);
  bool ok = true;
  for (const std::string& frames : o.Frames) {
    TKeyFigures f = MeasureKeys(frames, o, xvfb, still.FPort, workDir);
    if (!f.Ok) {
      std::printf("--frames %-6s FAILED: %s\n", frames.c_str(), f.Failure.c_str());
      ok = false;
      continue;
    }
    std::sort(f.DelaysMs.begin(), f.DelaysMs.end());
    const double worst = f.DelaysMs.empty() ? 0 : f.DelaysMs.back();
    const double p90 = f.DelaysMs.empty() ? 0 : f.DelaysMs[f.DelaysMs.size() * 9 / 10];
    std::printf("--frames %-6s median %5.1f ms  90%% %5.1f ms  worst %5.1f ms  (%zu shown, %d not within "
                "300 ms, %d paints with no key)\n",
                frames.c_str(), Median(f.DelaysMs), p90, worst, f.DelaysMs.size(), f.Unseen, f.Stray);
    std::printf("  each, ms:");
    for (const double d : f.DelaysMs) std::printf(" %.1f", d);
    std::printf("\n");
    std::fflush(stdout);
    ok = ok && f.Unseen == 0;
  }
  return ok;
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
    else if (key == "--keys") o.Keys = std::clamp(std::atoi(value.c_str()), 0, 500);
    else if (key == "--frames" && (value == "screen" || value == "tick")) o.Frames = {value};
    else if (key == "--frames" && value == "both") o.Frames = {"screen", "tick"};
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
                 "                   [--repeat N] [--frames screen|tick|both] [--keys N]\n"
                 "  --bin     where ClientDorvex, ServerDorvex and yardstick are\n"
                 "            (default: beside presentload)\n"
                 "  --game    the game folder, copied for the run (default: ./game)\n"
                 "  --frames  the client's pacing measured (default screen)\n"
                 "  --keys    N presses: the delay from a key to its first paint, not the CPU\n");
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
  if (o.Keys > 0) return MeasureKeyDelays(o, xvfb, workDir) ? 0 : 1;

  THeadlessServer server;
  if (!server.StartServer((o.Bin / "ServerDorvex").string(), workDir)) {
    std::fprintf(stderr, "presentload: ServerDorvex did not start from %s\n", o.Bin.c_str());
    return 1;
  }
  std::printf("Xvfb %s, screen %s; server on port %u; %d s measured after %d s, %d rounds\n",
              xvfb.Display().c_str(), o.Screen.c_str(), unsigned(server.FPort), o.Seconds, o.Settle, o.Repeat);
  return MeasureCpu(o, xvfb, server.FPort, workDir) ? 0 : 1;
}
