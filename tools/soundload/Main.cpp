// soundload: what the game's sound costs the whole client. ClientDorvex
// plays by itself against a headless ServerDorvex on loopback, its sound
// going to a private pulseaudio with a null sink, against the same client
// with --mute, taking turns round by round.
//
//   soundload [--bin DIR] [--game DIR] [--seconds 15] [--settle 3] [--repeat 3]
//             [--modes play,quiet]
//
// Modes: "play" walks left and right and holds fire (DORVEX_AUTOJOIN=play),
// so a shot sounds every tick; "quiet" joins and stands (DORVEX_AUTOJOIN=1),
// nothing sounding once the arrival has played out. The client runs
// offscreen (QT_QPA_PLATFORM=offscreen) in a copy of the game folder, each
// run with a fresh sound server and config folder. CPU is every thread's run
// time from /proc/<pid>/task/*/schedstat over the measured seconds, after
// --settle seconds; each run also lists its threads' shares, and with parec
// installed the loudest sample the sink heard, to show sound really played.
// Needs: pulseaudio (Debian: pulseaudio); without it soundload says so and
// ends with status 0.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/CommandLine.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/Files.h"
#include "tests/support/HeadlessServer.h"
#include "tests/support/Median.h"
#include "tests/support/ProcFigures.h"
#include "tests/support/SoundServer.h"

namespace {

constexpr int StartWaitMs = 40000;  // the client's two title pictures take 21 s

struct TOptions {
  std::filesystem::path Bin, Game;
  int Seconds = 15;
  int Settle = 3;
  int Repeat = 3;
  std::vector<std::string> Modes{"play", "quiet"};
};

struct TFigures {
  bool Ok = false;
  std::string Failure;
  double CpuMsPerSecond = 0;
  std::map<std::string, double> Threads;  // by name, ms a second
  int Peak = -1;                          // loudest sample heard; -1: not recorded
};

TFigures Measure(bool sound, const std::string& mode, const TOptions& o, uint16_t port,
                 const std::filesystem::path& workDir, const std::filesystem::path& runDir) {
  TFigures f;
  const bool record = sound && !FindOnPath("parec").empty();
  TSoundServer pulse;
  if (!pulse.Start(runDir / "pulse", record)) {
    f.Failure = "the private pulseaudio did not start:\n" + pulse.Logs();
    return f;
  }
  std::vector<std::string> argv{(o.Bin / "ClientDorvex").string(), "--windowed", "--port", std::to_string(port)};
  if (!sound) argv.push_back("--mute");
  std::vector<std::string> env = pulse.Environment();
  env.insert(env.end(), {"QT_QPA_PLATFORM=offscreen", "XDG_CONFIG_HOME=" + (runDir / "config").string(),
                         std::string("DORVEX_AUTOJOIN=") + (mode == "play" ? "play" : "1")});
  const std::string log = (runDir / "client.log").string();
  TChildProcess client;
  if (!client.Start(argv, workDir.string(), log, env)) {
    f.Failure = "cannot start ClientDorvex";
    return f;
  }
  const std::string joined = client.WaitForLog("autojoin ", StartWaitMs);
  if (joined != "autojoin playing") {
    client.Stop();
    f.Failure = (joined.empty() ? "the client did not come up" : "the client got no slot") +
                std::string("; its output:\n") + ReadFile(log);
    return f;
  }
  SleepMs(o.Settle * 1000);
  const std::map<std::string, int64_t> threads0 = ThreadCpuNs(client.Pid());
  const int64_t cpu0 = CpuNs(client.Pid()), t0 = MonotonicUs();
  SleepMs(o.Seconds * 1000);
  const int64_t cpu1 = CpuNs(client.Pid()), t1 = MonotonicUs();
  const std::map<std::string, int64_t> threads1 = ThreadCpuNs(client.Pid());
  if (!client.Running()) {
    f.Failure = "ClientDorvex ended while measured; its output:\n" + ReadFile(log);
    return f;
  }
  client.Stop();
  const double seconds = double(t1 - t0) / 1e6;
  f.CpuMsPerSecond = double(cpu1 - cpu0) / 1e6 / seconds;
  for (const auto& [name, ns] : threads1) {
    const auto before = threads0.find(name);
    f.Threads[name] = double(ns - (before == threads0.end() ? 0 : before->second)) / 1e6 / seconds;
  }
  if (record) f.Peak = pulse.Peak();
  // Sound on must have reached the sink while firing, and said nothing.
  const std::string output = ReadFile(log);
  if (sound && output.find("without sound") != std::string::npos) {
    f.Failure = "the client played without sound:\n" + output;
    return f;
  }
  if (mode == "play" && sound && f.Peak == 0) {
    f.Failure = "nothing was heard from the firing client";
    return f;
  }
  f.Ok = true;
  return f;
}

void PrintRun(const char* what, const std::string& mode, const TFigures& f) {
  if (!f.Ok) {
    std::printf("%-6s %-5s FAILED: %s\n", mode.c_str(), what, f.Failure.c_str());
    return;
  }
  std::printf("%-6s %-5s %6.2f ms/s", mode.c_str(), what, f.CpuMsPerSecond);
  if (f.Peak >= 0) std::printf("  (peak %5d)", f.Peak);
  std::printf("  threads:");
  std::vector<std::pair<double, std::string>> busiest;
  for (const auto& [name, ms] : f.Threads) busiest.push_back({ms, name});
  std::sort(busiest.rbegin(), busiest.rend());
  for (const auto& [ms, name] : busiest)
    if (ms >= 0.05) std::printf(" %s %.2f", name.c_str(), ms);
  std::printf("\n");
  std::fflush(stdout);
}

TCommandLine SoundloadCommandLine(TOptions& o) {
  TCommandLine line("soundload", "What the game's sound costs the whole client: with sound against --mute.");
  auto folder = [](std::filesystem::path* to) {
    return [to](const std::string& value) -> std::optional<std::string> {
      *to = std::filesystem::absolute(value);
      return std::nullopt;
    };
  };
  line.Valued("--bin", "DIR", "where ClientDorvex and ServerDorvex are (default: beside soundload)", folder(&o.Bin));
  line.Valued("--game", "DIR", "the game folder, copied for the run (default: ./game)", folder(&o.Game));
  line.Number("--seconds", "N", "seconds measured a run (default 15)", 1, 300, [&o](int n) { o.Seconds = n; });
  line.Number("--settle", "N", "seconds before measuring (default 3)", 0, 60, [&o](int n) { o.Settle = n; });
  line.Number("--repeat", "N", "rounds (default 3)", 1, 20, [&o](int n) { o.Repeat = n; });
  line.Valued("--modes", "play|quiet|play,quiet", "firing, standing, or both (default both)",
              [&o](const std::string& value) -> std::optional<std::string> {
                if (value == "play,quiet") o.Modes = {"play", "quiet"};
                else if (value == "play" || value == "quiet") o.Modes = {value};
                else return "takes play, quiet or play,quiet";
                return std::nullopt;
              });
  return line;
}

}  // namespace

int main(int argc, char** argv) {
  TOptions o;
  o.Bin = std::filesystem::absolute(argv[0]).parent_path();
  o.Game = std::filesystem::absolute("game");
  TCommandLine line = SoundloadCommandLine(o);
  if (const auto status = ReadCommandLine(line, std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr))
    return *status;
  if (FindOnPath("pulseaudio").empty()) {
    std::printf("soundload: skipped: needs pulseaudio for a private sound server (Debian: apt-get install "
                "pulseaudio)\n");
    return 0;
  }
  std::error_code ec;
  if (!std::filesystem::is_directory(o.Game / "sounds", ec)) {
    std::fprintf(stderr, "soundload: %s is not the game folder (no sounds/ in it)\n", o.Game.c_str());
    return 2;
  }
  TTempDir temp;
  const std::filesystem::path workDir = temp / "game";
  std::filesystem::copy(o.Game, workDir, std::filesystem::copy_options::recursive, ec);
  if (ec) {
    std::fprintf(stderr, "soundload: cannot copy %s: %s\n", o.Game.c_str(), ec.message().c_str());
    return 1;
  }
  THeadlessServer server;
  if (!server.StartServer((o.Bin / "ServerDorvex").string(), workDir)) {
    std::fprintf(stderr, "soundload: ServerDorvex did not start from %s\n", o.Bin.c_str());
    return 1;
  }
  std::printf("server on port %u; %d s measured after %d s, %d rounds; CPU of every thread, ms a second\n",
              unsigned(server.FPort), o.Seconds, o.Settle, o.Repeat);

  bool ok = true;
  int run = 0;
  for (const std::string& mode : o.Modes) {
    std::vector<double> cpu[2];  // [muted, sound]
    for (int round = 0; round < o.Repeat; ++round) {
      std::printf("\n#### %s, round %d of %d\n", mode.c_str(), round + 1, o.Repeat);
      // Taking turns, so a busy machine weighs on both alike.
      for (int k = 0; k < 2; ++k) {
        const bool sound = (k == 0) == (round % 2 == 0);
        const TFigures f = Measure(sound, mode, o, server.FPort, workDir, temp / ("run" + std::to_string(++run)));
        PrintRun(sound ? "sound" : "muted", mode, f);
        ok = ok && f.Ok;
        if (f.Ok) cpu[sound].push_back(f.CpuMsPerSecond);
      }
    }
    const auto range = [](const std::vector<double>& v) {
      if (v.empty()) return std::string("-");
      const auto [lo, hi] = std::minmax_element(v.begin(), v.end());
      char text[64];
      std::snprintf(text, sizeof text, "%.2f-%.2f", *lo, *hi);
      return std::string(text);
    };
    const double on = Median(cpu[1]), off = Median(cpu[0]);
    std::printf("\n== %s: sound on %.2f ms/s (%s) | --mute %.2f ms/s (%s) | ratio of medians %.2f%s ==\n",
                mode.c_str(), on, range(cpu[1]).c_str(), off, range(cpu[0]).c_str(), off > 0 ? on / off : 0.0,
                mode == "play" ? " (goal <= 1.25)" : "");
    std::fflush(stdout);
  }
  return ok ? 0 : 1;
}
