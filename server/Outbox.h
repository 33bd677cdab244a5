#pragma once
// The bytes a connection's socket has not taken yet. Messages go in whole or
// not at all, so the stream stays framed however full the socket gets; only
// the rest of a message the socket has begun may pass the limit.
#include <cstddef>
#include <string>
#include <string_view>

class TOutbox {
public:
  explicit TOutbox(std::size_t limit) : FLimit(limit) {}

  // `message`, of which the socket has already taken `sent` bytes (0..size):
  // the rest waits. A message not begun waits only when it fits whole within
  // the limit; false when it is dropped.
  bool Add(std::string_view message, std::size_t sent = 0);

  std::string_view Pending() const { return std::string_view(FBytes).substr(FHead); }
  // The socket took the first n bytes of Pending().
  void Consume(std::size_t n);

  bool Empty() const { return FHead == FBytes.size(); }
  std::size_t Size() const { return FBytes.size() - FHead; }

private:
  std::size_t FLimit;
  std::string FBytes;
  std::size_t FHead = 0;  // bytes of FBytes already taken
};
