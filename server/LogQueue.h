#pragma once
// Log lines waiting for a slow reader of the log. Bounded: a line that does
// not fit is dropped and counted, and once there is room again a line telling
// how many were dropped takes their place, so the reader sees the gap.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "server/Outbox.h"

class TLogQueue {
public:
  static constexpr std::size_t DefaultCapacity = 64 * 1024;

  explicit TLogQueue(std::size_t capacity = DefaultCapacity) : FBytes(capacity) {}

  // The line and a line end, or a count of one more dropped line.
  void Push(std::string_view line);

  std::string_view Pending() const { return FBytes.Pending(); }
  // The first n bytes of Pending() were written.
  void Consume(std::size_t n);
  bool Empty() const { return FBytes.Empty(); }
  // Lines dropped since the last notice went in.
  uint64_t Dropped() const { return FDropped; }

private:
  // The notice of dropped lines, once it fits.
  void NoteDropped();

  TOutbox FBytes;
  uint64_t FDropped = 0;
};

// "log: N lines dropped"
std::string DroppedLogLines(uint64_t count);
