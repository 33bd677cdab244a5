/*
 * Tells a message's kind from its first one or two characters, before the rest has arrived, and
 * gives the framers the number of "/"-closed fields to wait for once the kind is known.
 */
#include "protocol/MessageKind.h"

TMessageKind KindOfClientMessage(std::string_view message) {
  if (message.empty()) return TMessageKind::Undecided;
  return message[0] == 'f' ? TMessageKind::Leave : TMessageKind::State;
}

TMessageKind KindOfServerMessage(std::string_view message) {
  // One character cannot yet rule out "id", so a single byte stays Undecided.
  if (message.size() < 2) return TMessageKind::Undecided;
  return message.substr(0, 2) == "id" ? TMessageKind::Handshake : TMessageKind::State;
}

int FieldCount(TMessageKind kind) {
  switch (kind) {
    case TMessageKind::Handshake: return 4;
    case TMessageKind::State: return 8;
    case TMessageKind::Leave: return 2;
    case TMessageKind::Undecided: break;
  }
  // Undecided gives 0, so no field count applies until the kind is decided.
  return 0;
}
