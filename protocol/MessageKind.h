#pragma once
// Which of the three messages a text is, decided from its first characters
// alone, and how many "/"-closed fields that kind has. The framers count
// fields by it and the receivers dispatch by it.
#include <string_view>

enum class TMessageKind {
  Undecided,  // too few characters yet to tell
  Handshake,  // server to client, 4 fields
  State,      // client to server and on to the others, 8 fields
  Leave,      // client to server, 2 fields
};

// A server hears leave lines ("f...") and state lines.
TMessageKind KindOfClientMessage(std::string_view message);
// A client hears handshake lines ("id...") and state lines.
TMessageKind KindOfServerMessage(std::string_view message);

int FieldCount(TMessageKind kind);
