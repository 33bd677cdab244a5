#include "protocol/Framer.h"

TMessageKind TFramer::KindOfBuffer() const {
  return FRole == TFramerRole::Server ? KindOfClientMessage(FBuffer) : KindOfServerMessage(FBuffer);
}

void TFramer::Restart() {
  FBuffer.clear();
  FFieldsSeen = 0;
  FFieldsToSkip = 0;
}

std::vector<std::string> TFramer::Feed(std::string_view bytes, int64_t nowMs) {
  std::vector<std::string> messages;
  const bool underWay = FFieldsToSkip > 0 || !FBuffer.empty();
  if (underWay && nowMs - FStartedMs > FPartialMs) Restart();

  std::size_t at = 0;
  while (at < bytes.size()) {
    if (FBuffer.empty() && FFieldsToSkip == 0) FStartedMs = nowMs;
    // Up to and including the next "/", or the rest.
    const std::size_t slash = bytes.find('/', at);
    const std::size_t end = slash == std::string_view::npos ? bytes.size() : slash + 1;
    const std::string_view piece = bytes.substr(at, end - at);
    at = end;
    const bool closesField = slash != std::string_view::npos;

    if (FFieldsToSkip > 0) {
      if (closesField && --FFieldsToSkip == 0) Restart();
      continue;
    }

    if (FBuffer.size() + piece.size() > MaxMessage) {
      // Too long: drop it, but keep counting its fields so that framing
      // picks up again where the next message starts.
      FBuffer.append(piece.substr(0, 2));  // enough to tell its kind
      const int fields = FieldCount(KindOfBuffer());
      const int left = fields - FFieldsSeen - (closesField ? 1 : 0);
      Restart();
      if (left > 0) FFieldsToSkip = left;
      continue;
    }

    FBuffer.append(piece);
    if (!closesField) continue;
    ++FFieldsSeen;
    const int fields = FieldCount(KindOfBuffer());
    if (fields != 0 && FFieldsSeen >= fields) {
      messages.push_back(std::move(FBuffer));
      Restart();
    }
  }
  return messages;
}
