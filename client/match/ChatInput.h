#pragma once
// The chat line being typed in the game window: T opens it to everyone, Y
// to the own team; while it is open every key is its own and none reaches
// the rules. Plain C++: the window maps its key events to TChatKey and the
// typed text.
#include <optional>
#include <string>
#include <string_view>

#include "protocol/MatchLines.h"

enum class TChatKey {
  Other,      // any key; its text, if any, is typed
  OpenAll,    // T (Е on a Russian layout)
  OpenTeam,   // Y (Н on a Russian layout)
  Backspace,
  Enter,      // Return and keypad Enter
  Escape,
};

struct TChatStep {
  bool Taken = false;    // the key was the chat's: the game must not see it
  bool Started = false;  // typing began with it: held keys are to be let go
  std::optional<TSayLine> Send;  // Enter on a text the channel takes
  bool operator==(const TChatStep&) const = default;
};

class TChatInput {
public:
  // One key down. `text` is what the key typed (UTF-8), used only while open;
  // a character the chat rule refuses (controls, line and direction marks)
  // is dropped, and typing stops at ChatMaxChars characters or ChatMaxBytes
  // bytes. Enter closes and sends the text unless the chat rule refuses it
  // (empty, spaces only); Escape closes and sends nothing.
  TChatStep Key(TChatKey key, std::string_view text = {});

  bool Open() const { return FOpen; }
  bool ToTeam() const { return FTo == TChatTo::Team; }
  const std::string& Text() const { return FText; }  // UTF-8, while open

private:
  void Type(std::string_view text);
  void Backspace();
  void Close();

  bool FOpen = false;
  TChatTo FTo = TChatTo::All;
  std::string FText;  // at most ChatMaxChars characters, ChatMaxBytes bytes
};
