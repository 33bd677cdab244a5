#include "client/GameSession.h"

#include <QTimer>

#include <optional>
#include <utility>

#include "client/match/Reasons.h"
#include "client/match/Scene.h"
#include "client/net/ServerFound.h"
#include "platform/Cp1251.h"
#include "platform/Reporter.h"
#include "protocol/MatchLimits.h"

namespace {

// The notice line, worded for the player.
QString NoticeText(const TMatchNotice& notice) {
  const QString reason = QString::fromStdString(ShownReason(notice.Reason));
  switch (notice.Kind) {
    case TMatchNoticeKind::NoChannel: return TGameSession::tr("На этом сервере нет имён и счёта");
    case TMatchNoticeKind::Lost: return TGameSession::tr("Связь для имён и счёта потеряна");
    case TMatchNoticeKind::Denied:
      return notice.What == TDeniedWhat::Name ? TGameSession::tr("Имя не изменено: %1").arg(reason)
                                              : TGameSession::tr("Сообщение не отправлено: %1").arg(reason);
    case TMatchNoticeKind::Closed: break;
  }
  switch (notice.Code) {
    case TCloseCode::Kicked: return TGameSession::tr("Хозяин сервера удалил вас из игры: %1").arg(reason);
    case TCloseCode::Shutdown: return TGameSession::tr("Сервер закрывается: %1").arg(reason);
    default: return TGameSession::tr("Сервер закрыл имена и счёт: %1").arg(reason);
  }
}

TGameClientSetup WindowSetup(std::function<std::unique_ptr<TMapPicture>()> mapPicture) {
  TGameClientSetup setup;
  setup.MapPicture = std::move(mapPicture);
  return setup;
}

}  // namespace

TGameSession::TGameSession(TSession& session, TErrorReporter& reporter,
                           std::function<std::unique_ptr<TMapPicture>()> mapPicture, QWidget* lobbyParent,
                           const QImage* imageBuf)
    : FSession(session),
      FReporter(reporter),
      FClient(WindowSetup(std::move(mapPicture)), *this),
      ClientSocket1(reporter),
      FMatchChannel(FClient, [this] { return NowMs(); }),
      FLobby(new TForm2(session, reporter, imageBuf, lobbyParent)) {
  FClock.start();
  FShowLobby = [](TForm2& lobby) { lobby.exec(); };
  FLobby->FOnConnect = [this](const std::string& address, std::optional<quint16> port) { Connect(address, port); };
  FLobby->FOnLeave = [this] { ClientSocket1.SendToDisconnect(FClient.LeaveLine()); };
  // OK comes on only with a slot: the game runs from OK on.
  connect(FLobby, &QDialog::accepted, this, [this] {
    if (FClient.Stage() == TJoinStage::Playing) FSession.FGameRunning = 1;
  });
  ClientSocket1.FOnConnecting = [this] { FClient.Connecting(); };
  ClientSocket1.FOnMessage = [this](std::string_view message) { Received(message); };
  ClientSocket1.FOnRead = [this] {
    if (FOnEvents) FOnEvents();
  };
  ClientSocket1.FOnFailed = [this](TConnectFailure failure) {
    FLobby->ConnectFailed(failure, ClientSocket1.Target().Host, ClientSocket1.Target().Port);
  };
  // Later: the socket's own signal returns before the lobby's loop runs.
  ClientSocket1.FOnLost = [this] { QTimer::singleShot(0, this, &TGameSession::ServerLost); };
  FMatchChannel.FOnNews = [this](const TMatchNews& news) { TakeNews(news); };
}

TGameSession::~TGameSession() {
  if (!FLobby->parent()) delete FLobby;
}

void TGameSession::SendRelay(std::string_view message) { ClientSocket1.SendText(message); }

void TGameSession::SendMatch(std::string_view line) { FMatchChannel.Send(line); }

void TGameSession::CloseMatch() { FMatchChannel.Close(); }

void TGameSession::Connect(const std::string& address, std::optional<quint16> port) {
  // The side is the lobby's choice when the handshake comes.
  FClient.ChooseTeam(FLobby->Choice().Team);
  ClientSocket1.Connect(address, port);
}

void TGameSession::Received(std::string_view message) {
  switch (FClient.Receive(message)) {
    case TReceived::Handshake: {
      const TServerFound found = ServerFoundTexts(*FClient.Handshake());
      FLobby->ServerFound(found.Status, found.Lines);
      break;
    }
    case TReceived::Refused: ClientSocket1.Overloaded(); break;
    case TReceived::Other: break;
  }
}

void TGameSession::NewGameDlg() {
  FSession.FGameRunning = 0;
  if (FOnLobby) FOnLobby();
  FMatchChannel.Close();
  FShowLobby(*FLobby);
  // The player left the lobby with Escape or its close; it has said goodbye to the server.
  if (FLobby->result() == TForm2::QuitResult) {
    if (FOnQuit) FOnQuit();
    return;
  }
  // A map with an error stays as far as it loaded, the error shown.
  RunHandler(FReporter, [this] { FClient.LoadAnnouncedMap(); });
  if (!Playing()) return;
  StartMatch();
  if (FOnStarted) FOnStarted();
}

void TGameSession::StartMatch() {
  const std::optional<TClientConnection::TEnds> relay = ClientSocket1.Ends();
  if (!relay) return;
  FClient.BeginMatch(FLobby->Choice().Name, relay->LocalPort);
  if (relay->ServerPort > 65535 - MatchPortOffset) {
    FClient.MatchLost(NowMs());
    return;
  }
  FMatchChannel.Open(relay->Server, quint16(relay->ServerPort + MatchPortOffset));
}

void TGameSession::TakeNews(const TMatchNews& news) {
  // A round's map that cannot be played stays unplayed, as the bots do;
  // a missing one was never an error.
  if (news.MapRefused && !news.MapRefused->Missing) FReporter.ShowError(news.MapRefused->Reason);
  if (!news.RoundStarted) return;
  if (FOnEvents) FOnEvents();
  if (FOnRound) FOnRound();
}

void TGameSession::Leave() {
  FMatchChannel.Close();
  ClientSocket1.SendToDisconnect(FClient.LeaveLine());
}

void TGameSession::Tick() {
  FClient.Tick();
  if (FOnEvents) FOnEvents();
}

void TGameSession::HalfSecond() {
  FClient.HalfSecond();
  if (FOnEvents) FOnEvents();
}

void TGameSession::TakeInput(const TPlayerInput& input) {
  FClient.TakeInput(input);
  if (FOnEvents) FOnEvents();
}

TMatchScene TGameSession::Scene(bool tabHeld, const TChatInput& chat) const {
  const int64_t now = NowMs();
  TMatchScene scene = BuildScene(FClient.Match(), now, tabHeld, chat);
  if (const std::optional<TMatchNotice> notice = FClient.Match().Notice(now))
    scene.Notice = NoticeText(*notice).toStdString();
  return scene;
}

void TGameSession::ServerLost() {
  // In the lobby the lost server shows when OK or Connect is tried.
  if (!Playing()) return;
  FSession.FGameRunning = 0;
  FMatchChannel.Close();
  // Nothing of the old game carries over: slot, map, team, money, names.
  FClient.Reset();
  if (FOnLost) FOnLost();
  FReporter.ShowMessage(tr("Связь с сервером потеряна").toStdString());
  FLobby->Restart();
  NewGameDlg();
}
