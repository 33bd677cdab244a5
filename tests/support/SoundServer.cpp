/*
 * Runs a private pulseaudio whose only way in is a unix socket inside the caller's folder. Start
 * stores that folder in FDir, and Environment, Peak and Logs all build their paths from it, so
 * Start comes first. With recording on, parec captures the null sink's monitor as raw 16-bit
 * little-endian stereo at 44100 Hz, and Peak scans that file.
 */
#include "tests/support/SoundServer.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "tests/support/Files.h"

bool TSoundServer::Start(const std::filesystem::path& dir, bool record) {
  FDir = dir;
  std::filesystem::create_directories(dir);
  ::chmod(dir.c_str(), 0700);
  const std::filesystem::path socket = dir / "native";
  if (!FDaemon.Start({FindOnPath("pulseaudio"), "-n", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no",
                      "--load=module-null-sink sink_name=dorvex",
                      "--load=module-native-protocol-unix auth-anonymous=1 socket=" + socket.string()},
                     dir.string(), (dir / "daemon.log").string(), Environment()))
    return false;
  // Polls every 50 ms up to 100 times, about five seconds.
  for (int i = 0; i < 100 && !std::filesystem::exists(socket); ++i) SleepMs(50);
  if (!std::filesystem::exists(socket)) return false;
  if (!record) return true;
  // Records from the monitor source of the sink named "dorvex" that the daemon loaded.
  return FRecorder.Start({FindOnPath("parec"), "-d", "dorvex.monitor", "--format=s16le", "--channels=2",
                          "--rate=44100", "--raw", (dir / "heard.raw").string()},
                         dir.string(), (dir / "recorder.log").string(), Environment());
}

std::vector<std::string> TSoundServer::Environment() const {
  return {"XDG_RUNTIME_DIR=" + FDir.string(), "HOME=" + FDir.string(),
          "PULSE_SERVER=unix:" + (FDir / "native").string()};
}

int TSoundServer::Peak() {
  // Stops the recorder first, so its file holds everything it received before being read.
  FRecorder.Stop();
  const std::string raw = ReadFile(FDir / "heard.raw");
  int peak = 0;
  for (std::size_t i = 0; i + 1 < raw.size(); i += 2) {
    // Joins two little-endian bytes into a signed sample, taking both channels alike. Bytes 0x00,
    // 0x80 give -32768, which counts as 32768.
    const int sample = int16_t(uint16_t(uint8_t(raw[i])) | uint16_t(uint8_t(raw[i + 1])) << 8);
    peak = std::max(peak, std::abs(sample));
  }
  return peak;
}

std::string TSoundServer::Logs() const { return ReadFile(FDir / "daemon.log") + ReadFile(FDir / "recorder.log"); }
