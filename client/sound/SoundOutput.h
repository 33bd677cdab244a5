#pragma once
// The sound device, a thin Qt shell: opens the default output as 16-bit
// stereo and keeps its buffer topped up from a fill function on the GUI
// thread while something plays; in silence it rests until woken. Without a
// device, or when it fails, it says so once and stays closed; the game goes
// on silent.
#include <QObject>
#include <QTimer>
#include <QtMultimedia/QAudio>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "client/sound/Mixer.h"

class QAudioSink;
class QIODevice;

class TSoundOutput : public QObject {
  Q_OBJECT
public:
  // Writes `frames` stereo frames; false once nothing is left playing.
  using TFill = std::function<bool(int16_t* stereo, int frames)>;
  using TReport = std::function<void(const std::string& line)>;

  // The device's buffer, and how often it is topped up: small enough that a
  // shot is heard with its frame, large enough to ride out a slow frame.
  // Each top-up costs the GUI thread about 0.13 ms in the audio layer, so
  // not more often than this.
  static constexpr int BufferMs = 50;
  static constexpr int PumpMs = 20;

  TSoundOutput(TFill fill, TReport report, QObject* parent = nullptr);
  ~TSoundOutput() override;

  // Opens the default output; false, after one report, when there is none
  // or it cannot play.
  bool Open();
  // Something new plays: top up now and keep at it, if resting.
  void Wake();
  int32_t Rate() const { return FRate; }

  // Called after the device failed while playing; the output is closed then.
  std::function<void()> FOnFailed;

private:
  void Pump();
  void StateChanged(QAudio::State state);
  void Fail(const std::string& why);

  TFill FFill;
  TReport FReport;
  std::unique_ptr<QAudioSink> FSink;
  QIODevice* FDevice = nullptr;  // the sink's, while open
  int32_t FRate = UsualOutputRate;
  QTimer FPump;
  std::vector<int16_t> FBlock;
  int FQuietMs = 0;        // silence written since the last sound ended
  bool FReported = false;  // one line, whatever goes wrong
};
