#pragma once
// A virtual X server (Xvfb) as a child, on a display number it finds free
// itself, with no window manager: the real programs' windows under a real
// X server, for the present measurement and the full-screen test.
#include <string>

#include "tests/support/ChildProcess.h"

class TXvfb {
public:
  static constexpr int WaitMs = 5000;

  TXvfb() = default;
  TXvfb(const TXvfb&) = delete;
  TXvfb& operator=(const TXvfb&) = delete;
  ~TXvfb();  // stops the server and removes its log

  // screen: "WIDTHxHEIGHTxDEPTH". False when Xvfb (FindOnPath) is missing or names no
  // display within WaitMs.
  bool Start(const std::string& screen);
  void Stop() { FProcess.Stop(WaitMs); }

  // ":N", for DISPLAY.
  const std::string& Display() const { return FDisplay; }

  TChildProcess FProcess;  // the server itself, for its pid

private:
  std::string FDisplay;
  std::string FLogPath;
};
