#pragma once
// The real ServerDorvex, headless, on a port of its own choosing, in a base
// directory of the test's.
#include <QElapsedTimer>
#include <QProcess>
#include <QStringList>

#include <string>
#include <vector>

class THeadlessServer {
public:
  static constexpr int WaitMs = 5000;

  ~THeadlessServer() { Stop(); }

  // Starts it and waits for its "listening" line; false when none comes.
  bool Start(const QString& baseDir, const QStringList& extra = {}) {
    FProcess.setWorkingDirectory(baseDir);
    FProcess.start(DORVEX_SERVER_BIN, QStringList{"--headless", "--port", "0"} + extra);
    if (!FProcess.waitForStarted(WaitMs)) return false;
    const std::string line = WaitForLog("listening on ");
    if (line.empty()) return false;
    const auto at = line.rfind(" port ");
    FAddress = line.substr(13, at - 13);
    FPort = static_cast<quint16>(std::stoi(line.substr(at + 6)));
    return true;
  }

  // The first log line from now on that starts with `prefix`, or empty.
  std::string WaitForLog(const std::string& prefix) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < WaitMs) {
      while (FProcess.canReadLine()) {
        const std::string line = FProcess.readLine().trimmed().toStdString();
        FLog.push_back(line);
        if (line.rfind(prefix, 0) == 0) return line;
      }
      if (FProcess.state() == QProcess::NotRunning) break;
      FProcess.waitForReadyRead(50);
    }
    return {};
  }

  void Stop() {
    if (FProcess.state() == QProcess::NotRunning) return;
    FProcess.terminate();
    if (!FProcess.waitForFinished(WaitMs)) FProcess.kill();
  }

  QProcess FProcess;
  std::vector<std::string> FLog;
  std::string FAddress;  // as published in settings.txt
  quint16 FPort = 0;
};
