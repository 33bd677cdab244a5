#pragma once
// The headless server's log on stdout. A pipe or socket nobody reads must not
// stall the relay, so there the writes do not block: what does not fit waits
// in a bounded queue and goes out when the fd can take it. A terminal or a
// file is written as before (non-blocking mode would be shared with the
// shell's terminal, and a file does not fill up).
#include <memory>
#include <string>

#include "server/LogQueue.h"

class QSocketNotifier;

class TStdoutLog {
public:
  explicit TStdoutLog(int fd = 1);
  ~TStdoutLog();  // one last try at what waits; the fd's mode as it was
  TStdoutLog(const TStdoutLog&) = delete;
  TStdoutLog& operator=(const TStdoutLog&) = delete;

  void Write(const std::string& line);

private:
  // Writes what the fd takes; watches it only while something is left.
  void WritePending();

  int FFd;
  int FOriginalFlags = -1;  // set when this made the fd non-blocking
  bool FBroken = false;     // the reader has gone: nothing more is written
  TLogQueue FQueue;
  std::unique_ptr<QSocketNotifier> FWritable;
};
