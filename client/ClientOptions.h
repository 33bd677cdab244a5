#pragma once
// ClientDorvex's command line.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "client/display/PresentLayout.h"
#include "platform/CommandLine.h"
#include "platform/Language.h"
#include "protocol/Limits.h"

// When the game window draws: at the screen's rate, the moving things drawn
// part of the way to their next places; or only at each tick and key, as
// the game always did.
enum class TFramePacing { Screen, Tick };

struct TClientOptions {
  bool Windowed = false;  // a plain 800x600 window instead of the whole screen
  uint16_t Port = DefaultPort;  // the server port Connect uses
  TScaleMode Scale = TScaleMode::Fit;  // how the 800x600 picture fills the window
  bool Mute = false;     // no sound this time, and the device left alone
  TFramePacing Frames = TFramePacing::Screen;  // --frames
  std::string Name;      // --name: the lobby's name this time, UTF-8, a valid name or ""
  std::optional<TLanguage> Language;  // --lang; none: the system's locale decides
  bool Help = false;     // --help: the usage, and end
  bool Version = false;  // --version: the version, and end
};

// The options, each writing into `options`, which must outlive it.
TCommandLine ClientCommandLine(TClientOptions& options);

// None with a message in `error` when the arguments are not understood.
std::optional<TClientOptions> ParseClientOptions(const std::vector<std::string>& args, std::string* error);
