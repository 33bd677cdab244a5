#include "protocol/Framer.h"

#include "protocol/MessageKind.h"

int TFramer::FieldsOfMessageAt(std::size_t at) const {
  const std::string_view rest = std::string_view(FBuffer).substr(at);
  return FieldCount(FRole == TFramerRole::Server ? KindOfClientMessage(rest) : KindOfServerMessage(rest));
}

std::vector<std::string> TFramer::Feed(std::string_view bytes) {
  FBuffer.append(bytes);
  std::vector<std::string> messages;
  std::size_t start = 0;
  while (start < FBuffer.size()) {
    const int fields = FieldsOfMessageAt(start);
    if (fields == 0) break;
    std::size_t end = start;
    int seen = 0;
    while (seen < fields) {
      end = FBuffer.find('/', end);
      if (end == std::string::npos) break;
      ++seen;
      ++end;
    }
    if (seen < fields) break;
    const std::size_t length = end - start;
    if (length <= MaxMessage) messages.emplace_back(FBuffer, start, length);
    start = end;
  }
  FBuffer.erase(0, start);
  if (FBuffer.size() > MaxMessage) FBuffer.clear();
  return messages;
}
