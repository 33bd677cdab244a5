#pragma once
// The server's window: its address in the menu bar and in settings.txt, the
// player count, the players' table with the teams' scores and a kick, and
// the chooser of the next round's map.
#include <QMainWindow>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/LanAddresses.h"
#include "platform/LineList.h"
#include "server/RelayCore.h"

class QAction;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QTableWidget;
class QWidget;
class TErrorReporter;
class TMatchServer;

class TForm1 : public QMainWindow {
  Q_OBJECT
public:
  using TReadInterfaces = std::function<std::vector<TNetInterface>()>;

  // The core is the relay's, whose slots the window clears; the match
  // channel's roster fills the players' table (the window takes the match
  // server's FOnRowsChanged while it lives) and takes the host's acts.
  // interfaces: the host's network interfaces, read at every address lookup.
  TForm1(TRelayCore& core, TMatchServer& match, TErrorReporter& reporter, TReadInterfaces interfaces,
         QWidget* parent = nullptr);
  ~TForm1() override;

  // start-up: slots cleared, base folder, default.map, IP1Click. dataDir:
  // the folder holding maps/ when the caller has found it; looked up when empty.
  void FormCreate(const std::filesystem::path& dataDir = {});
  void IP1Click();           // looks the address up again: menu caption and settings.txt
  void N1Click();            // "Игра" > "Создать": lists maps/ and opens the chooser, nothing selected
  void FileListBox1Click();  // the selection changed: SpeedButton1 enabled with one, its title into Label2
  void SpeedButton1Click();  // "Создать": the selected map for the next round (at once with nobody in); back to the count
  void SpeedButton2Click();  // "Отмена": back to the count, map unchanged
  void N2Click();            // "Игра" > "Закончить": the round is over now
  void ShowPlayerCount(int count);  // the relay's player count into ListBox2
  void ShowRows();           // the roster's rows and the round's scores into the table, the selection kept
  void KickButtonClick();    // "Кикнуть": the selected row's player leaves, channel and relay connection

  std::filesystem::path FBaseDir;  // working folder at start-up: settings.txt
  std::filesystem::path FDataDir;  // the folder holding maps/ (platform/GameData.h)
  TIPv4 FAddress{127, 0, 0, 1};    // as IP1 shows it: the LAN address others reach the host at

  // Components, named as the window has always named them.
  QAction* New1;              // menu "Игра" (Game)
  QAction* N1;                // "Игра" > "Создать" (Create): opens the map chooser
  QAction* N2;                // "Игра" > "Закончить" (Finish): ends the round now
  QAction* IP1;               // "IP:" and the host's LAN address; a click looks it up again
  QWidget* PlayersPanel;      // the count, the scores, the table and the kick; hidden while the chooser shows
  QListWidget* ListBox2;      // the player count line
  QLabel* ScoreLabel;         // the teams' scores this round, and whether it is over
  QTableWidget* PlayersTable; // slot, name, team, kills, deaths, ping; one row per held slot
  QPushButton* KickButton;    // "Кикнуть": enabled with a row selected
  QWidget* Panel1;            // the map chooser, hidden at first, over PlayersPanel
  QLabel* Label1;             // instruction: choose a map and press Создать
  QListWidget* FileListBox1;  // the *.map files in maps/; the selected one, not the current one, counts
  QLabel* Label2;             // title (first line) of the selected map
  QLabel* Image1;             // the logo
  QLabel* Label4;             // version caption
  QPushButton* SpeedButton1;  // "Создать" (Create): take the selected map
  QPushButton* SpeedButton2;  // "Отмена" (Cancel): leave the chooser, map unchanged
  TLineList ListBox1;  // lines of the selected map

private:
  // The selected map file's item, or null. Qt makes the first row current
  // when the list takes focus, without selecting it: that is no choice.
  QListWidgetItem* SelectedMap() const;
  // The slot of the selected row of PlayersTable, or 0.
  int SelectedSlot() const;

  TRelayCore& FCore;                       // slot table
  TMatchServer& FMatch;                    // the roster's rows and the host's acts
  TErrorReporter& FReporter;               // error boxes
  TReadInterfaces FInterfaces;             // the system's list, or a test's
};
