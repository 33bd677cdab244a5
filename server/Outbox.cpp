#include "server/Outbox.h"

#include <algorithm>

bool TOutbox::Add(std::string_view message, std::size_t sent) {
  sent = std::min(sent, message.size());
  if (sent == message.size()) return true;
  if (sent == 0 && Size() + message.size() > FLimit) return false;
  // Taken bytes are squeezed out once they are the larger part: each byte
  // moves at most once on average.
  if (FHead > 0 && FHead >= FBytes.size() / 2) {
    FBytes.erase(0, FHead);
    FHead = 0;
  }
  FBytes.append(message.substr(sent));
  return true;
}

void TOutbox::Consume(std::size_t n) {
  FHead += std::min(n, Size());
  if (FHead == FBytes.size()) {
    FBytes.clear();
    FHead = 0;
  }
}
