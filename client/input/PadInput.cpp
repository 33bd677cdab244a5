#include "client/input/PadInput.h"

#include <SDL.h>

#include <cstdio>
#include <vector>

#include "client/input/PadMapping.h"

namespace {

TPadState ReadPad(SDL_GameController* pad) {
  const auto button = [pad](SDL_GameControllerButton b) { return SDL_GameControllerGetButton(pad, b) != 0; };
  TPadState state;
  state.DpadUp = button(SDL_CONTROLLER_BUTTON_DPAD_UP);
  state.DpadDown = button(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
  state.DpadLeft = button(SDL_CONTROLLER_BUTTON_DPAD_LEFT);
  state.DpadRight = button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
  state.A = button(SDL_CONTROLLER_BUTTON_A);
  state.X = button(SDL_CONTROLLER_BUTTON_X);
  state.LeftX = SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTX);
  state.LeftY = SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTY);
  state.RightTrigger = SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_TRIGGERRIGHT);
  return state;
}

}  // namespace

TPadInput::TPadInput(QObject* parent) : QObject(parent) {
  // SDL's Ctrl-C handling would turn the terminal's SIGINT into an SDL event
  // nobody reads; the program has its own.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // Without an SDL window SDL cannot tell whether the game has the focus:
  // it must not drop the pads' input for lack of one.
  SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
  FStarted = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
  if (!FStarted) {
    // The game plays on the keyboard; nothing polls.
    std::fprintf(stderr, "ClientDorvex: no game pads: %s\n", SDL_GetError());
    return;
  }
  FTimer.setInterval(IdlePollMs);
  connect(&FTimer, &QTimer::timeout, this, &TPadInput::Poll);
  OpenNewPads();
  FTimer.start();
}

TPadInput::~TPadInput() {
  if (!FStarted) return;
  for (auto& [id, pad] : FPads) SDL_GameControllerClose(pad.Controller);
  FPads.clear();
  SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void TPadInput::Poll() {
  if (!FStarted) return;
  SDL_PumpEvents();
  // Only the pads' events are taken from SDL's queue: any other belongs to
  // whoever else uses SDL in this program.
  SDL_Event events[16];
  bool added = false;
  std::vector<int> removed;
  int count = 0;
  while ((count = SDL_PeepEvents(events, 16, SDL_GETEVENT, SDL_JOYAXISMOTION, SDL_FINGERDOWN - 1)) > 0) {
    for (int i = 0; i < count; ++i) {
      if (events[i].type == SDL_CONTROLLERDEVICEADDED) added = true;
      if (events[i].type == SDL_CONTROLLERDEVICEREMOVED) removed.push_back(events[i].cdevice.which);
    }
  }
  // A pad whose removal went unseen is gone all the same.
  for (const auto& [id, pad] : FPads)
    if (!SDL_GameControllerGetAttached(pad.Controller)) removed.push_back(id);
  for (const int pad : removed) Close(pad);
  if (added) OpenNewPads();
  for (auto& [id, pad] : FPads) {
    const TActionSet held = PadActions(ReadPad(pad.Controller));
    if (held == pad.Held) continue;
    pad.Held = held;
    if (FOnPad) FOnPad(id, held);
  }
  FTimer.setInterval(FPads.empty() ? IdlePollMs : PadPollMs);
}

void TPadInput::OpenNewPads() {
  for (int index = 0; index < SDL_NumJoysticks(); ++index) {
    if (!SDL_IsGameController(index)) continue;
    const int id = SDL_JoystickGetDeviceInstanceID(index);
    if (id < 0 || FPads.count(id)) continue;
    SDL_GameController* controller = SDL_GameControllerOpen(index);
    if (!controller) continue;
    FPads[id] = TPad{controller, {}};
  }
  FTimer.setInterval(FPads.empty() ? IdlePollMs : PadPollMs);
}

void TPadInput::Close(int pad) {
  const auto found = FPads.find(pad);
  if (found == FPads.end()) return;
  const bool held = found->second.Held.any();
  SDL_GameControllerClose(found->second.Controller);
  FPads.erase(found);
  // Whatever it held is let go of.
  if (held && FOnPad) FOnPad(pad, {});
}
