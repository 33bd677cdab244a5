/*
 * Writes log lines to a file descriptor. Only pipes and sockets are made non-blocking. For them,
 * bytes that do not fit are queued, and a write notifier flushes the queue. Terminals and files
 * keep blocking writes and get no notifier.
 */
#include "server/StdoutLog.h"

#include <QSocketNotifier>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

TStdoutLog::TStdoutLog(int fd) : FFd(fd) {
  struct stat st {};
  if (fstat(fd, &st) == 0 && (S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode))) {
    const int flags = fcntl(fd, F_GETFL);
    if (flags >= 0 && fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0) FOriginalFlags = flags;
  }
  if (FOriginalFlags < 0) return;
  FWritable = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Write);
  FWritable->setEnabled(false);
  QObject::connect(FWritable.get(), &QSocketNotifier::activated, FWritable.get(),
                   [this] { WritePending(); });
}

TStdoutLog::~TStdoutLog() {
  // The notifier is dropped first, so the last flush cannot re-arm it. What that flush cannot
  // write is lost.
  FWritable.reset();
  WritePending();
  if (FOriginalFlags >= 0) fcntl(FFd, F_SETFL, FOriginalFlags);
}

void TStdoutLog::Write(const std::string& line) {
  if (FBroken) return;
  FQueue.Push(line);
  WritePending();
}

void TStdoutLog::WritePending() {
  while (!FBroken && !FQueue.Empty()) {
    const std::string_view bytes = FQueue.Pending();
    const ssize_t put = write(FFd, bytes.data(), bytes.size());
    if (put > 0) {
      FQueue.Consume(std::size_t(put));
      continue;
    }
    // EINTR is retried. EAGAIN waits for the notifier. A zero write or any other error ends all
    // writing.
    if (put < 0 && errno == EINTR) continue;
    if (put < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
    FBroken = true;  // EPIPE and the like: nobody will read it
  }
  // The notifier is armed only while bytes wait, so a writable fd does not wake the loop over and
  // over.
  if (FWritable) FWritable->setEnabled(!FBroken && !FQueue.Empty());
}
