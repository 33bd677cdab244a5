#pragma once
// Cuts a TCP byte stream into wire messages. TCP keeps no boundaries, so each
// receiver buffers what arrives and takes every complete message, in order, by
// counting its fields: a message is complete at the "/" that closes its last
// field.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/Limits.h"

enum class TFramerRole {
  Server,  // "f..." is a leave line (2 fields), anything else a state line (8)
  Client,  // "id..." is a handshake line (4 fields), anything else a state line (8)
};

class TFramer {
public:
  explicit TFramer(TFramerRole role) : FRole(role) {}

  // Appends what one read delivered and returns every message it completes.
  // A message over 255 characters is dropped; so is a buffer that reaches 256
  // bytes with no complete message, which keeps memory per connection bounded.
  std::vector<std::string> Feed(std::string_view bytes);

  std::size_t Buffered() const { return FBuffer.size(); }

private:
  // Fields of the message that starts at `at`, or 0 while its kind is not known.
  int FieldsOfMessageAt(std::size_t at) const;

  TFramerRole FRole;
  std::string FBuffer;
};
