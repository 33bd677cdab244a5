#pragma once
// ClientDorvex [--windowed] [--port N] [--scale fit|integer] [--mute]
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "client/display/PresentLayout.h"
#include "protocol/Limits.h"

struct TClientOptions {
  bool Windowed = false;  // a plain 800x600 window instead of the whole screen
  uint16_t Port = DefaultPort;  // the server port Connect uses
  TScaleMode Scale = TScaleMode::Fit;  // how the 800x600 picture fills the window
  bool Mute = false;     // no sound this time, and the device left alone
  bool Help = false;     // --help: print ClientUsage() and end
  bool Version = false;  // --version: print the version and end
};

// What --help prints.
std::string ClientUsage();

// None with a message in `error` when the arguments are not understood.
std::optional<TClientOptions> ParseClientOptions(const std::vector<std::string>& args, std::string* error);
