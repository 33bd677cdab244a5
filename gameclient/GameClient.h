#pragma once
// One client of the game without a screen, a socket or a clock: its world
// under the rules, each relay message told apart once and applied, the
// handshake, the input, the tick and the half-second beat, the own death
// reported, and the match view with what a round means for the play: the
// own player back at its base, on the round's map, which is taken only
// whole. The game window and each bot drive one; so can a spectator or a
// recording, through a link of their own (ClientLink.h).
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "gameclient/ClientLink.h"
#include "gameclient/MatchView.h"
#include "protocol/MatchCutter.h"
#include "protocol/Messages.h"
#include "world/MapLoader.h"
#include "world/PlayerInput.h"
#include "world/World.h"

struct TGameClientSetup {
  std::filesystem::path DataDir;  // holds maps/
  // Where a map's terrain is drawn once it is taken; none for a client that
  // shows nothing. Made anew for each map.
  std::function<std::unique_ptr<TMapPicture>()> MapPicture;
  // Joining, the own soldier faces the field when it faces nowhere yet, so
  // that it is drawn, and shoots, before its first arrow. The bots have
  // always joined without it and keep doing so.
  bool FaceTheField = true;
};

// How far this client is into the relay's game.
enum class TJoinStage {
  Connecting,    // no handshake on this connection yet
  ChoosingTeam,  // a handshake gave a slot; it waits for the side (ChooseTeam)
  Playing,       // the handshake is applied: the slot is this client's
  Refused,       // the server had no free slot
};

// What one relay message was, as far as the shell cares.
enum class TReceived {
  Other,      // a state line, or something ignored
  Handshake,  // a slot: Handshake() tells it
  Refused,    // slot 0: the server is full
};

// A round's map this client could not take; it plays on on its own.
struct TMapRefused {
  std::string Name;      // UTF-8, as the round line names it
  std::string Reason;    // why, for a person (English)
  bool Missing = false;  // no such file in maps/: nothing is wrong with any file
  bool operator==(const TMapRefused&) const = default;
};

// What one read of the match channel came to.
struct TMatchNews {
  bool RoundStarted = false;  // the own player is back at its base: a new round
  bool MapSwitched = false;   // the round's map is taken; it is the world's now
  std::optional<TMapRefused> MapRefused;
  // A line ran over its bound: the server does not speak the channel. The
  // view has lost it; the shell closes it. Nothing more is read.
  bool Overlong = false;
  bool operator==(const TMatchNews&) const = default;
};

class TGameClient {
public:
  TGameClient(TGameClientSetup setup, TClientLink& link);

  // Everything of a game forgotten, as newly made: the world, the slot, the
  // side, the match.
  void Reset();
  // Where maps/ is, for a client that learns it after it is made.
  void SetDataDir(std::filesystem::path dataDir) { FSetup.DataDir = std::move(dataDir); }

  // The relay connection.

  // A new connection: the first handshake on it counts, as a server sends
  // one per connection. A client playing already stays as it is.
  void Connecting();
  // One complete message, as the framer cuts it: a handshake, or a state
  // line that mirrors another player.
  TReceived Receive(std::string_view message);
  // The side, 0 or 1 (TeamOf). A handshake held back for it is applied now.
  void ChooseTeam(int team);
  TJoinStage Stage() const { return FStage; }
  // The handshake that gave the slot, once one did.
  const std::optional<THandshake>& Handshake() const { return FHandshake; }
  // The leave line for the slot the server gave, or for the scratch slot 0.
  std::string LeaveLine() const;

  // Maps.

  // The announced map (TWorld::FMapName) loaded in place, drawn as it loads:
  // what loaded before an error stays, and the error is thrown
  // (EDorvexError). Nothing when maps/ has no such file. A first map.
  void LoadAnnouncedMap();
  // `mapName` (code page 1251, a bare file name in maps/) loaded apart and
  // taken only whole, then drawn; none when taken, else why not, the map in
  // play kept.
  std::optional<TMapRefused> TakeMap(const std::string& mapName);

  // Input and time.

  // The input between ticks: held keys for the next ticks, presses at once.
  void TakeInput(const TPlayerInput& input);
  // One game tick with the input held, or with this input taken at its start
  // (world/GameTick.h). Its state line goes to the relay (not while the
  // team is being chosen); a death in it is reported on the match channel.
  void Tick();
  void Tick(const TPlayerInput& input);
  // The half-second beat: the objects' frame, a dead player's return.
  void HalfSecond();
  // The input held now.
  const TPlayerInput& Held() const { return FWorld->FHeld; }

  // The match channel.

  // A new game on the channel: the view begins for the slot the handshake
  // gave, with the player's name ("" for "Player N") and the relay
  // connection's local port, which the hello proves the slot with.
  void BeginMatch(std::string name, int relayPort);
  // The channel is connected: the hello goes out (or the channel closes).
  void MatchConnected(int64_t nowMs);
  // The bytes one read delivered, cut into lines and taken in order.
  TMatchNews MatchReceived(std::string_view bytes, int64_t nowMs);
  // The channel could not be opened, or ended without a close line.
  void MatchLost(int64_t nowMs);
  // A chat line typed by the player.
  void Say(const TSayLine& say);

  const TWorld& World() const { return *FWorld; }
  // For tools and tests that set up a situation; play never needs it.
  TWorld& World() { return *FWorld; }
  const TMatchView& Match() const { return FView; }
  const TEventList& Events() const { return FWorld->FEvents; }

private:
  void Join();
  void ReportDeaths();
  void SendMatch(const std::vector<std::string>& lines);
  void TakeRound(const TRoundLine& round, bool wasOver, TMatchNews& news);

  TGameClientSetup FSetup;
  TClientLink& FLink;
  std::unique_ptr<TWorld> FWorld;  // about a megabyte: not on the stack
  TJoinStage FStage = TJoinStage::Connecting;
  std::optional<int> FTeam;
  std::optional<THandshake> FHandshake;
  TMatchView FView;
  TMatchCutter FCutter;
  // The last round map that could not be taken: tried again only after
  // another has been named, since round lines repeat.
  std::string FRefusedMap;
};
