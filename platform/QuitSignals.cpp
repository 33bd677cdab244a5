/*
 * Turns SIGINT and SIGTERM into a byte written to a pipe whose read end an event loop can watch.
 * The pipe is file-level state, set up on the first call.
 */
#include "platform/QuitSignals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

namespace {

int QuitPipe[2] = {-1, -1};

void OnQuitSignal(int) {
  const char byte = 1;
  [[maybe_unused]] const auto written = write(QuitPipe[1], &byte, 1);
}

}  // namespace

int CatchQuitSignals() {
  // A later call returns the same read end without installing the handlers again.
  if (QuitPipe[0] >= 0) return QuitPipe[0];
  // Non-blocking, so the handler's write never blocks when the pipe is full.
  if (pipe2(QuitPipe, O_CLOEXEC | O_NONBLOCK) != 0) return -1;
  struct sigaction action {};
  action.sa_handler = OnQuitSignal;
  sigemptyset(&action.sa_mask);
  // SA_RESTART lets system calls the signal interrupts resume instead of failing with EINTR.
  action.sa_flags = SA_RESTART;
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
  return QuitPipe[0];
}
