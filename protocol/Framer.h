#pragma once
// Cuts a TCP byte stream into wire messages. TCP keeps no boundaries, so each
// receiver buffers what arrives and takes every complete message, in order, by
// counting its fields: a message is complete at the "/" that closes its last
// field.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/Limits.h"
#include "protocol/MessageKind.h"

enum class TFramerRole {
  Server,  // "f..." is a leave line (2 fields), anything else a state line (8)
  Client,  // "id..." is a handshake line (4 fields), anything else a state line (8)
};

class TFramer {
public:
  // A message begun this long before the bytes that would go on with it is
  // dropped as abandoned.
  static constexpr int64_t DefaultPartialMs = 1000;

  explicit TFramer(TFramerRole role, int64_t partialMs = DefaultPartialMs)
      : FRole(role), FPartialMs(partialMs) {}

  // Appends what one read delivered (at nowMs, any monotonic milliseconds)
  // and returns every message it completes. A message over MaxMessage
  // characters is dropped, and framing goes on after its last field, so at
  // most MaxMessage bytes are ever held.
  std::vector<std::string> Feed(std::string_view bytes, int64_t nowMs = 0);

  std::size_t Buffered() const { return FBuffer.size(); }

private:
  TMessageKind KindOfBuffer() const;
  void Restart();

  TFramerRole FRole;
  int64_t FPartialMs;
  std::string FBuffer;       // the message under way, up to MaxMessage bytes
  int FFieldsSeen = 0;       // "/" seen in it so far
  int FFieldsToSkip = 0;     // inside an over-long message: "/" still to come before it ends
  int64_t FStartedMs = 0;    // when the message under way began
};
