#include "client/sound/SoundOutput.h"

#include <SDL.h>
#include <alsa/asoundlib.h>

#include <cstring>
#include <string_view>

#include "platform/Catalogue.h"

namespace {

// ALSA writes its own lines to stderr when SDL, finding no sound server,
// tries its "default" device and there is no card. While the device is
// opened they are dropped: SDL's error, in the one line a failure makes,
// names the reason, and on success they were only the search's.
void DropAlsaMessage(const char*, int, const char*, int, const char*, ...) {}

class TDropAlsaMessages {
public:
  TDropAlsaMessages() { snd_lib_error_set_handler(&DropAlsaMessage); }
  ~TDropAlsaMessages() { snd_lib_error_set_handler(nullptr); }
  TDropAlsaMessages(const TDropAlsaMessages&) = delete;
  TDropAlsaMessages& operator=(const TDropAlsaMessages&) = delete;
};

std::string SdlError() {
  const char* error = SDL_GetError();
  return error && *error ? std::string(" (") + error + ")" : std::string();
}

// SDL's stand-ins play nothing to anyone ("dummy") or write a file ("disk"):
// taken only when SDL_AUDIODRIVER names them, never as SDL's own fallback.
bool StandIn(std::string_view driver) {
  if (driver != "dummy" && driver != "disk") return false;
  const char* asked = SDL_GetHint("SDL_AUDIODRIVER");
  return !asked || std::string_view(asked).find(driver) == std::string_view::npos;
}

}  // namespace

TSoundOutput::TSoundOutput(TFill fill, TReport report) : FFill(std::move(fill)), FReport(std::move(report)) {}

TSoundOutput::~TSoundOutput() { Close(); }

bool TSoundOutput::Open() {
  if (FDevice || FSubsystem || FReported) return FDevice != 0;
  const TDropAlsaMessages quiet;
  // The game pads share SDL: only the audio part is ours to start and end.
  SDL_SetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, "Dorvex");
  // Audio brings SDL's events along, which would take SIGINT and SIGTERM
  // from the program.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    Fail(Translate("SoundOutput", "no sound device") + SdlError());
    return false;
  }
  FSubsystem = true;
  const char* driver = SDL_GetCurrentAudioDriver();
  if (!driver || StandIn(driver)) {
    Fail(Filled(Translate("SoundOutput", "no sound device (only SDL's %1 driver)"), {driver ? driver : "no"}));
    Close();
    return false;
  }
  SDL_AudioSpec wanted{};
  wanted.freq = UsualOutputRate;
  wanted.format = AUDIO_S16SYS;
  wanted.channels = 2;
  wanted.samples = PeriodFrames;
  wanted.callback = &TSoundOutput::Callback;
  wanted.userdata = this;
  SDL_AudioSpec got{};
  // The rate is the device's choice; the mixer follows it. Format and
  // channels stay ours: SDL converts if the device wants others.
  FDevice = SDL_OpenAudioDevice(nullptr, 0, &wanted, &got, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
  if (FDevice == 0) {
    Fail(Translate("SoundOutput", "no sound device") + SdlError());
    Close();
    return false;
  }
  FRate = got.freq > 0 ? got.freq : UsualOutputRate;
  // SDL's thread starts, and rests in its first period until the first Wake.
  SDL_PauseAudioDevice(FDevice, 0);
  return true;
}

void TSoundOutput::Wake() {
  if (!FDevice) return;
  // SDL marks a lost device stopped; it is found at the next sound.
  if (SDL_GetAudioDeviceStatus(FDevice) == SDL_AUDIO_STOPPED) {
    Fail(Translate("SoundOutput", "the sound device stopped") + SdlError());
    Close();
    if (FOnFailed) FOnFailed();
    return;
  }
  {
    const std::lock_guard<std::mutex> lock(FRestLock);
    ++FWakes;
    FResting = false;
  }
  FWakeUp.notify_one();
}

bool TSoundOutput::Playing() const {
  const std::lock_guard<std::mutex> lock(FRestLock);
  return FDevice && !FResting;
}

void TSoundOutput::Callback(void* self, uint8_t* stream, int bytes) {
  // On SDL's audio thread, inside the device's lock.
  auto* output = static_cast<TSoundOutput*>(self);
  uint64_t wakes = 0;
  {
    std::unique_lock<std::mutex> lock(output->FRestLock);
    output->FWakeUp.wait(lock, [output] { return !output->FResting || output->FClosing; });
    if (output->FClosing) {
      std::memset(stream, 0, std::size_t(bytes));
      return;
    }
    wakes = output->FWakes;
  }
  const int frames = bytes / 4;
  const bool sounding = output->FFill(reinterpret_cast<int16_t*>(stream), frames);
  std::memset(stream + frames * 4, 0, std::size_t(bytes - frames * 4));
  // This period holds the last sound's end and plays out whole; the next one
  // waits. A wake that came while this one mixed may bring a sound it missed.
  if (!sounding) {
    const std::lock_guard<std::mutex> lock(output->FRestLock);
    if (output->FWakes == wakes) output->FResting = true;
  }
}

void TSoundOutput::Close() {
  // A resting thread holds SDL's device lock, which closing takes.
  {
    const std::lock_guard<std::mutex> lock(FRestLock);
    FClosing = true;
  }
  FWakeUp.notify_all();
  if (FDevice) SDL_CloseAudioDevice(FDevice);  // waits for SDL's thread to end
  FDevice = 0;
  if (FSubsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  FSubsystem = false;
}

void TSoundOutput::Fail(const std::string& why) {
  if (FReported) return;
  FReported = true;
  FReport(Filled(Translate("SoundOutput", "%1; playing without sound"), {why}));
}
