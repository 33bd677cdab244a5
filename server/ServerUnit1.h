#pragma once
// The server's window: its address in the menu bar and in settings.txt, the
// player count, and the chooser of the map announced to newcomers.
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
class QWidget;
class TErrorReporter;

class TForm1 : public QMainWindow {
  Q_OBJECT
public:
  using TReadInterfaces = std::function<std::vector<TNetInterface>()>;

  // The core is the relay's; the window names its map and shows its count.
  // interfaces: the host's network interfaces, read at every address lookup.
  TForm1(TRelayCore& core, TErrorReporter& reporter, TReadInterfaces interfaces, QWidget* parent = nullptr);

  // start-up: slots cleared, base folder, default.map, IP1Click. dataDir:
  // the folder holding maps/ when the caller has found it; looked up when empty.
  void FormCreate(const std::filesystem::path& dataDir = {});
  void IP1Click();           // looks the address up again: menu caption and settings.txt
  void N1Click();            // "Игра" > "Создать": lists maps/ and opens the chooser, nothing selected
  void FileListBox1Click();  // the selection changed: SpeedButton1 enabled with one, its title into Label2
  void SpeedButton1Click();  // "Создать": newcomers get the selected map; back to the count
  void SpeedButton2Click();  // "Отмена": back to the count, map unchanged
  void ShowPlayerCount(int count);  // the relay's player count into ListBox2

  std::filesystem::path FBaseDir;  // working folder at start-up: settings.txt
  std::filesystem::path FDataDir;  // the folder holding maps/ (platform/GameData.h)
  TIPv4 FAddress{127, 0, 0, 1};    // as IP1 shows it: the LAN address others reach the host at

  // Components, named as the window has always named them.
  QAction* New1;              // menu "Игра" (Game)
  QAction* N1;                // "Игра" > "Создать" (Create): opens the map chooser
  QAction* N2;                // "Игра" > "Закончить" (Finish): does nothing
  QAction* IP1;               // "IP:" and the host's LAN address; a click looks it up again
  QListWidget* ListBox2;      // the player count line; hidden while the chooser shows
  QWidget* Panel1;            // the map chooser, hidden at first, over ListBox2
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

  TRelayCore& FCore;                       // slot table and the announced map name
  TErrorReporter& FReporter;               // error boxes
  TReadInterfaces FInterfaces;             // the system's list, or a test's
};
