#pragma once
// What this client knows of the match from its match channel: who is on
// which slot and under what name, the scoreboard, the kill feed, chat, the
// round, and what to tell the player. Plain C++ driven by the channel's
// events, the game's own acts and a millisecond clock; every call returns
// the lines to send. What a round means for the game is the client core's
// (TGameClient).
#include <array>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "gameclient/MatchScene.h"
#include "protocol/Limits.h"
#include "protocol/MatchLines.h"

// How long things stay on the screen, and how many at once.
constexpr int64_t FeedShownMs = 5000;
constexpr std::size_t FeedMaxEntries = 4;
constexpr int64_t ChatShownMs = 8000;
constexpr std::size_t ChatMaxEntries = 6;
constexpr int64_t NoticeShownMs = 5000;

struct TMatchOutput {
  std::vector<std::string> Send;       // built lines with their LF, in order
  bool Close = false;                  // the server ended the channel: close it
  bool operator==(const TMatchOutput&) const = default;
};

// What the notice line says; the window words it.
enum class TMatchNoticeKind {
  NoChannel,  // the server has no match channel, or took no hello: no names, no scores
  Closed,     // the server closed the channel after welcoming it: Code, Reason
  Lost,       // the channel broke after its welcome without a word
  Denied,     // a name or a chat line refused: What, Reason
};

struct TMatchNotice {
  TMatchNoticeKind Kind = TMatchNoticeKind::NoChannel;
  TCloseCode Code = TCloseCode::Refused;  // Closed
  TDeniedWhat What = TDeniedWhat::Chat;   // Denied
  std::string Reason;                     // Closed, Denied: the server's words, UTF-8
  bool operator==(const TMatchNotice&) const = default;
};

class TMatchView {
public:
  // A new game: the relay's handshake gave `slot` (1..MaxSlot) on the
  // connection from local port `relayPort`; `name` is the player's choice
  // ("" or an invalid one: "Player N"). Everything of an earlier game is
  // forgotten.
  void Begin(int slot, std::string name, int relayPort);
  // The channel is connected: the hello. A hello that cannot be built ends
  // the channel as if the server had none.
  TMatchOutput Connected(int64_t nowMs);
  // One line from the server.
  TMatchOutput Apply(const TMatchServerLine& line, int64_t nowMs);
  // The channel could not be opened or ended without a close line. Said
  // once: a second end of the same channel changes nothing.
  void Lost(int64_t nowMs);

  // The local player died by `killer`'s bullet (0: nobody known).
  TMatchOutput OwnDeath(int killer) const;
  // A line typed in the chat; nothing without a welcomed channel.
  TMatchOutput Say(const TSayLine& say) const;

  bool Welcomed() const { return FState == TState::Welcomed; }
  int OwnSlot() const { return FSlot; }
  // The slot's name as the server last gave it; "Player N" when it gave none; "" for no slot.
  std::string NameOf(int slot) const;
  // The notice to show now, if any.
  std::optional<TMatchNotice> Notice(int64_t nowMs) const;
  // The server's close line, once one came (a refused hello's too).
  const std::optional<TCloseLine>& Closed() const { return FClose; }

  // For BuildScene.
  struct TTimedFeed {
    TFeedEntry Entry;
    int64_t AtMs = 0;
  };
  struct TTimedChat {
    TChatEntry Entry;
    int64_t AtMs = 0;
  };
  const std::array<std::optional<TPlayerLine>, MaxSlot + 1>& Rows() const { return FRows; }
  const std::deque<TTimedFeed>& Feed() const { return FFeed; }
  const std::deque<TTimedChat>& Chat() const { return FChat; }
  const std::optional<TRoundLine>& Round() const { return FRound; }
  int64_t RoundAtMs() const { return FRoundAtMs; }

private:
  enum class TState { Idle, Waiting, Welcomed, Ended };

  void Apply(const TWelcomeLine& l, int64_t nowMs, TMatchOutput& out);
  void Apply(const TCloseLine& l, int64_t nowMs, TMatchOutput& out);
  void Apply(const TDeniedLine& l, int64_t nowMs, TMatchOutput& out);
  void Apply(const TNamedLine& l, int64_t nowMs, TMatchOutput& out);
  void Apply(const TPlayerLine& l, int64_t nowMs, TMatchOutput& out);
  void Apply(const TLeftLine& l, int64_t nowMs, TMatchOutput& out);
  void Apply(const TKillLine& l, int64_t nowMs, TMatchOutput& out);
  void Apply(const TChatLine& l, int64_t nowMs, TMatchOutput& out);
  void Apply(const TRoundLine& l, int64_t nowMs, TMatchOutput& out);
  void Apply(const TPingLine& l, int64_t nowMs, TMatchOutput& out);
  void Apply(const TPongLine& l, int64_t nowMs, TMatchOutput& out);
  void Tell(TMatchNotice notice, int64_t nowMs);
  void Forget(int64_t nowMs);  // feed and chat entries past their time
  std::optional<int32_t> TeamOf(int slot) const;

  TState FState = TState::Idle;
  int FSlot = 0;
  std::string FName;      // asked for in the hello
  int FRelayPort = 0;
  std::array<std::optional<TPlayerLine>, MaxSlot + 1> FRows{};  // by slot; index 0 unused
  std::deque<TTimedFeed> FFeed;  // oldest first, at most FeedMaxEntries
  std::deque<TTimedChat> FChat;  // oldest first, at most ChatMaxEntries
  std::optional<TRoundLine> FRound;  // the last round line
  int64_t FRoundAtMs = 0;            // when it came, for its countdown
  std::optional<TCloseLine> FClose;  // the server's last word, welcomed or not
  std::optional<TMatchNotice> FNotice;
  int64_t FNoticeAtMs = 0;
};
