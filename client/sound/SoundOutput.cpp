#include "client/sound/SoundOutput.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QMediaDevices>

#include <algorithm>

namespace {

// Qt's audio layer warns on its own when it finds no sound server; while the
// device is opened its messages are held, so a failure makes one line.
std::vector<std::string>* HeldMessages = nullptr;
QtMessageHandler PreviousHandler = nullptr;

void HoldMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (HeldMessages && type != QtFatalMsg) HeldMessages->push_back(text.toStdString());
  else PreviousHandler(type, context, text);
}

class THoldMessages {
public:
  THoldMessages() {
    HeldMessages = &FHeld;
    PreviousHandler = qInstallMessageHandler(HoldMessage);
  }
  ~THoldMessages() {
    qInstallMessageHandler(PreviousHandler);
    HeldMessages = nullptr;
  }
  // The held messages, as " (first; second)", for a failure's line.
  std::string Reasons() const {
    std::string out;
    for (const std::string& m : FHeld) out += (out.empty() ? " (" : "; ") + m;
    return out.empty() ? out : out + ")";
  }
  // Passes them on after all: the device works and they may matter.
  void Release() {
    HeldMessages = nullptr;
    for (const std::string& m : FHeld) PreviousHandler(QtWarningMsg, QMessageLogContext(), QString::fromStdString(m));
    FHeld.clear();
  }

private:
  std::vector<std::string> FHeld;
};

const char* ErrorText(QAudio::Error error) {
  switch (error) {
    case QAudio::OpenError: return "it cannot be opened";
    case QAudio::IOError: return "it stopped taking sound";
    case QAudio::UnderrunError: return "it ran dry";
    case QAudio::FatalError: return "it failed";
    case QAudio::NoError: break;
  }
  return "it stopped";
}

}  // namespace

TSoundOutput::TSoundOutput(TFill fill, TReport report, QObject* parent)
    : QObject(parent), FFill(std::move(fill)), FReport(std::move(report)) {
  FPump.setInterval(PumpMs);
  FPump.setTimerType(Qt::PreciseTimer);
  connect(&FPump, &QTimer::timeout, this, &TSoundOutput::Pump);
}

TSoundOutput::~TSoundOutput() {
  FPump.stop();
  if (FSink) {
    FSink->disconnect(this);
    FSink->stop();
  }
}

bool TSoundOutput::Open() {
  THoldMessages held;
  const QAudioDevice device = QMediaDevices::defaultAudioOutput();
  if (device.isNull()) {
    Fail("no sound device" + held.Reasons());
    return false;
  }
  // 16-bit stereo at a usual rate; most devices take the first, the rest 48 kHz.
  QAudioFormat format;
  format.setChannelCount(2);
  format.setSampleFormat(QAudioFormat::Int16);
  bool supported = false;
  for (const int rate : {UsualOutputRate, 48000, device.preferredFormat().sampleRate()}) {
    format.setSampleRate(rate);
    if (rate > 0 && device.isFormatSupported(format)) {
      supported = true;
      break;
    }
  }
  if (!supported) {
    Fail("the sound device takes no 16-bit stereo" + held.Reasons());
    return false;
  }
  FRate = format.sampleRate();
  FSink = std::make_unique<QAudioSink>(device, format);
  FSink->setBufferSize(qsizetype(FRate) * BufferMs / 1000 * 4);
  connect(FSink.get(), &QAudioSink::stateChanged, this, &TSoundOutput::StateChanged);
  FDevice = FSink->start();
  if (!FDevice || FSink->error() != QAudio::NoError) {
    FDevice = nullptr;
    Fail(std::string("the sound device cannot play: ") + ErrorText(FSink->error()) + held.Reasons());
    return false;
  }
  held.Release();
  FSink->suspend();  // until the first sound
  return true;
}

void TSoundOutput::Wake() {
  FQuietMs = 0;
  if (!FDevice || FPump.isActive()) return;
  if (FSink->state() == QAudio::SuspendedState) FSink->resume();
  FPump.start();
  Pump();
}

void TSoundOutput::Pump() {
  if (!FDevice) return;
  // Whole frames only, and never more than the buffer holds.
  const qsizetype frames = std::min<qsizetype>(FSink->bytesFree(), FSink->bufferSize()) / 4;
  if (frames <= 0) return;
  FBlock.resize(std::size_t(frames) * 2);
  const bool sounding = FFill(FBlock.data(), int(frames));
  FDevice->write(reinterpret_cast<const char*>(FBlock.data()), frames * 4);
  // Once the last sound has played out of the buffer the stream is paused:
  // a running one costs the GUI thread even in silence.
  FQuietMs = sounding ? 0 : FQuietMs + int(frames * 1000 / FRate);
  if (FQuietMs > BufferMs) {
    FPump.stop();
    FSink->suspend();
  }
}

void TSoundOutput::StateChanged(QAudio::State state) {
  // Idle is an underrun in push mode: the next write resumes it.
  if (state != QAudio::StoppedState || !FDevice) return;
  const QAudio::Error error = FSink->error();
  if (error == QAudio::NoError) return;
  Fail(std::string("the sound device stopped: ") + ErrorText(error));
  if (FOnFailed) FOnFailed();
}

void TSoundOutput::Fail(const std::string& why) {
  FPump.stop();
  FDevice = nullptr;
  if (FReported) return;
  FReported = true;
  FReport(why + "; playing without sound");
}
