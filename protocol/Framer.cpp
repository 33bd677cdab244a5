#include "protocol/Framer.h"

int TFramer::FieldsOfMessageAt(std::size_t at) const {
  const std::string_view rest = std::string_view(FBuffer).substr(at);
  if (FRole == TFramerRole::Server) {
    if (rest.empty()) return 0;
    return rest[0] == 'f' ? 2 : 8;
  }
  if (rest.size() < 2) return 0;
  return rest.substr(0, 2) == "id" ? 4 : 8;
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
