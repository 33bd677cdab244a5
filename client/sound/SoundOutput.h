#pragma once
// The sound device, a thin SDL shell: opens the default output as 16-bit
// stereo and has SDL's own audio thread ask the fill function for each
// period. Once the fill says nothing is left, SDL's thread rests inside the
// next period's call until the next sound wakes it. (SDL 2's own pause keeps
// that thread feeding silence to the device, which costs the process as much
// as playing.) Without a device, or when it fails, it says so once and stays
// closed; the game goes on silent.
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

#include "client/sound/Mixer.h"

class TSoundOutput {
public:
  // Writes `frames` stereo frames; false once nothing is left playing.
  // Called on SDL's audio thread: whatever it reads that the GUI thread
  // changes must be locked (TGameSound is).
  using TFill = std::function<bool(int16_t* stereo, int frames)>;
  using TReport = std::function<void(const std::string& line)>;

  // One period of the device, in frames: about 20 ms at the usual rates,
  // short enough that a shot is heard with its frame, long enough that the
  // mix runs only about 43 times a second while something plays.
  static constexpr int PeriodFrames = 1024;

  TSoundOutput(TFill fill, TReport report);
  ~TSoundOutput();
  TSoundOutput(const TSoundOutput&) = delete;
  TSoundOutput& operator=(const TSoundOutput&) = delete;

  // Opens the default output, resting; false, after one report, when there
  // is none or it cannot play. At most once.
  bool Open();
  // Something new plays: the device's thread goes on if it rests. A device
  // that stopped meanwhile is closed, reported and FOnFailed called.
  void Wake();
  // Frames per second, as the device took them.
  int32_t Rate() const { return FRate; }
  // Whether SDL's thread is asking for sound now (open, and not resting).
  bool Playing() const;

  // Called after the device failed while playing; the output is closed then.
  std::function<void()> FOnFailed;

private:
  static void Callback(void* self, uint8_t* stream, int bytes);
  void Close();
  void Fail(const std::string& why);

  TFill FFill;
  TReport FReport;
  // Between the GUI thread's Wake and SDL's thread: whether it rests, how
  // many wakes came (a period that found nothing rests only if none came
  // while it mixed), and whether the device is closing.
  mutable std::mutex FRestLock;
  std::condition_variable FWakeUp;
  bool FResting = true;
  uint64_t FWakes = 0;
  bool FClosing = false;
  uint32_t FDevice = 0;      // SDL's device id; 0: closed
  bool FSubsystem = false;   // SDL's audio subsystem taken by us
  int32_t FRate = UsualOutputRate;
  bool FReported = false;    // one line, whatever goes wrong
};
