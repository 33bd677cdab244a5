#include "server/LogQueue.h"

std::string DroppedLogLines(uint64_t count) {
  return "log: " + std::to_string(count) + (count == 1 ? " line dropped" : " lines dropped");
}

void TLogQueue::Push(std::string_view line) {
  NoteDropped();
  // While a notice waits for room, later lines are counted with it: written
  // now, they would appear before the gap they follow.
  std::string text(line);
  text += '\n';
  if (FDropped > 0 || !FBytes.Add(text)) ++FDropped;
}

void TLogQueue::Consume(std::size_t n) {
  FBytes.Consume(n);
  NoteDropped();
}

void TLogQueue::NoteDropped() {
  if (FDropped == 0) return;
  if (FBytes.Add(DroppedLogLines(FDropped) + '\n')) FDropped = 0;
}
