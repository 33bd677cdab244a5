#pragma once
// The lobby: choose a team, read the controls, connect to a server, start.
#include <QDialog>
#include <QImage>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "client/net/ConnectFailure.h"
#include "client/net/DiscoveryRound.h"
#include "client/net/LanSearch.h"
#include "client/Session.h"
#include "platform/LineList.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QWidget;
class TErrorReporter;
class TKeyBindings;

// What the player chose in the lobby.
struct TLobbyChoice {
  int Team = 0;      // TeamTerrorists or TeamCounterTerrorists
  std::string Name;  // UTF-8, a valid name, or "" for "Player N"
};

class TForm2 : public QDialog {
  Q_OBJECT
public:
  // The dialog's result when the player left with Escape or the window
  // system's close: the game window ends the program.
  static constexpr int QuitResult = 2;

  // imageBuf: the whole player sheet, where the previews come from (may be null).
  TForm2(const TSession& session, TErrorReporter& reporter, const QImage* imageBuf, QWidget* parent = nullptr);

  void FormActivate();  // first showing: Terrorists preview, address from settings.txt
  void Button4Click();  // Terrorists: the team and its preview
  void Button5Click();  // CounterTerrorists: the team and its preview
  void Button6Click();  // OK on the team page: on to the connect page, unless the name is refused
  void ButtonControlsClick();  // "Управление": the Controls page, modal, over FKeys
  void Button1Click();  // Connect: asks FOnConnect to try the address in Edit1
  void Button2Click();  // Search server: asks the LAN, lists the answers in ListBox1
  void ListBox1Click(int row);  // a found server: its address into Edit1, its port for Connect
  void Button3Click();  // OK: closes the lobby, the name remembered

  // The handshake's texts; OK on, Connect off.
  void ServerFound(const std::string& status, const std::vector<std::string>& lines);
  // Why a Connect failed, into Label2, naming the host and port tried.
  void ConnectFailed(TConnectFailure failure, const std::string& host, quint16 port);

  // The team and the name as chosen now.
  TLobbyChoice Choice() const;
  // Connect: the address field (code page 1251) and the port of the found
  // server it came from, if any. The game tries it.
  std::function<void(const std::string& address, std::optional<quint16> port)> FOnConnect;
  // Escape or the window system's close: the game says goodbye to the
  // server, if it is connected.
  std::function<void()> FOnLeave;

  QWidget* Panel1;        // team page, shown first
  QLabel* Label1;         // instruction: choose a team and press OK
  QLabel* Image1;         // preview of the chosen team's player (FPreview)
  QPushButton* Button4;   // team choice: Terrorists
  QPushButton* Button5;   // team choice: CounterTerrorists
  QLabel* Image2;         // the logo
  QPushButton* Button6;   // OK: on to the connect page
  QLabel* Label6;         // "Имя", the caption of EditName
  QLineEdit* EditName;    // the player's name: --name, else the one remembered; empty for "Player N"
  QPlainTextEdit* Memo2;  // the controls, as read-only help text naming FKeys' keys
  QPushButton* ButtonControls;  // "Управление": the Controls page
  // The game window's key bindings, which the Controls page edits; none:
  // the button is off.
  TKeyBindings* FKeys = nullptr;

  QWidget* Panel2;        // connect page, hidden until Button6
  QLabel* Label4;         // instruction: type the server's address
  QLabel* Label3;         // "IP", the caption of Edit1
  // The server: a dotted IPv4 address or a host name, either maybe with
  // ":port" (ParseServerAddress); settings.txt's first line, else 127.0.0.1.
  QLineEdit* Edit1;
  QPushButton* Button1;   // Connect; disabled once the handshake arrives
  QPushButton* Button2;   // "Search server": the LAN search; off while one runs and after the handshake
  QPushButton* Button3;   // OK: leaves the lobby; enabled by the handshake
  QLabel* Label2;         // status: server found, a failed Connect's reason, the search's outcome
  QPlainTextEdit* Memo1;  // the handshake's map, player count and callsign
  QLabel* Label5;         // version caption
  QListWidget* ListBox1;  // found servers, in Memo1's place until the handshake
  TLineList ComboBox1;  // the lines of settings.txt

  QImage FPreview;  // Image1's picture, 60x65

  // Back to the team page with nothing of the last server shown, as at the
  // first showing, on Terrorists; the fields typed stay. For a game whose
  // server was lost.
  void Restart();

  // Memo2 anew from FKeys (the defaults while none).
  void ShowKeyHelp();

  // EditName's text (UTF-8) when it is a valid name, else "".
  std::string PlayerName() const;

  // Escape and the window system's close: FOnLeave, then the dialog ends
  // with QuitResult.
  void reject() override;

protected:
  void showEvent(QShowEvent* event) override;  // runs FormActivate on the first showing

private:
  void CopyPreview(int sourceTop);  // 60x60 of the player sheet from row sourceTop into Image1
  void SearchDone(const std::vector<TFoundServer>& servers);  // the round's servers into ListBox1

  const TSession& FSession;         // FBaseDir and FConfigDir: settings.txt, name.txt, keys.txt
  TErrorReporter& FReporter;        // error boxes
  int FTeam = 0;                    // the team chosen here
  const QImage* FImageBuf;          // the game window's ImageBuf: the player sheet
  bool FActivated = false;          // FormActivate has run
  TLanSearch FSearch;               // Button2's search
  std::vector<TFoundServer> FFound;  // ListBox1's rows
  std::optional<TFoundServer> FPicked;  // the row clicked last; its port goes with its address
};
