#pragma once
// The game as the window plays it, short of drawing and keys: the client
// core fed by the relay connection and the match channel, the lobby's flow
// (connect, the slot shown, OK or leave), the first map, the match channel
// opened beside the relay, rounds, and a lost server.
#include <QElapsedTimer>
#include <QObject>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "client/Session.h"
#include "client/lobby/Unit2.h"
#include "client/match/ChatInput.h"
#include "client/net/ClientConnection.h"
#include "client/net/MatchChannel.h"
#include "gameclient/GameClient.h"
#include "gameclient/MatchScene.h"

class QImage;
class QWidget;
class TErrorReporter;

class TGameSession : public QObject, private TClientLink {
  Q_OBJECT
public:
  // session: the paths, and FGameRunning, which the session keeps. mapPicture:
  // where a map's terrain is drawn (none draws nothing). The lobby is made
  // a child of lobbyParent; imageBuf is its previews' player sheet.
  TGameSession(TSession& session, TErrorReporter& reporter, std::function<std::unique_ptr<TMapPicture>()> mapPicture,
               QWidget* lobbyParent, const QImage* imageBuf);
  ~TGameSession() override;

  // Start-up: the session's paths are known now.
  void Start() { FClient.SetDataDir(FSession.DataDir()); }
  // The lobby, modal (FShowLobby); then, with a slot, the announced map and
  // FOnStarted. Leaving the lobby with Escape or its close calls FOnQuit.
  void NewGameDlg();
  // The player leaves the game: the match channel closed, the leave line sent.
  void Leave();

  // The rules' clock and the player's input, each followed by FOnEvents.
  void Tick();
  void HalfSecond();
  void TakeInput(const TPlayerInput& input);
  // A chat line typed by the player.
  void Say(const TSayLine& say) { FClient.Say(say); }

  bool Playing() const { return FSession.FGameRunning == 1; }
  // The match overlay's content now, its notice worded for the player.
  TMatchScene Scene(bool tabHeld, const TChatInput& chat) const;
  // The clock the match's times are on, in milliseconds.
  int64_t NowMs() const { return FClock.elapsed(); }

  const TGameClient& Client() const { return FClient; }
  TGameClient& Client() { return FClient; }
  TForm2& Lobby() { return *FLobby; }
  TClientConnection& Connection() { return ClientSocket1; }
  TMatchChannel& Channel() { return FMatchChannel; }

  // How the lobby is shown; modal by default. Tests and --autojoin drive it.
  std::function<void(TForm2&)> FShowLobby;
  // The game began: the first frame, the frames at the screen's rate.
  std::function<void()> FOnStarted;
  // The lobby is about to show: no frames at the screen's rate under it.
  std::function<void()> FOnLobby;
  // The player left the lobby: the program ends.
  std::function<void()> FOnQuit;
  // Something may have noted events in the world: the sound hears them.
  std::function<void()> FOnEvents;
  // A new round put the own player back at its base.
  std::function<void()> FOnRound;
  // The server was lost in the game: the clock stops and everything of the
  // game is forgotten, before the player is told and the lobby shows again.
  std::function<void()> FOnLost;

private:
  // What the core says goes to the relay connection and the match channel.
  void SendRelay(std::string_view message) override;
  void SendMatch(std::string_view line) override;
  void CloseMatch() override;

  void Connect(const std::string& address, std::optional<quint16> port);
  void Received(std::string_view message);
  void StartMatch();
  void TakeNews(const TMatchNews& news);
  void ServerLost();

  TSession& FSession;
  TErrorReporter& FReporter;
  QElapsedTimer FClock;
  TGameClient FClient;
  TClientConnection ClientSocket1;  // the connection to the server
  TMatchChannel FMatchChannel;      // the match channel beside it
  TForm2* FLobby;                   // the lobby dialog, a child of the window; ours without one
};
