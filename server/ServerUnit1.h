#pragma once
// The server's window: its address in the menu bar and in settings.txt, the
// player count, and the chooser of the map announced to newcomers.
#include <QMainWindow>

#include <filesystem>
#include <string>

#include "platform/HostLookup.h"
#include "platform/LineList.h"
#include "server/RelayCore.h"

class QAction;
class QLabel;
class QListWidget;
class QPushButton;
class QWidget;
class TErrorReporter;

class TForm1 : public QMainWindow {
  Q_OBJECT
public:
  // The core is the relay's; the window names its map and shows its count.
  TForm1(TRelayCore& core, TErrorReporter& reporter, TResolveIPv4 resolve,
         std::function<std::string()> hostName, QWidget* parent = nullptr);

  void FormCreate();         // start-up: slots cleared, base folder, default.map, IP1Click
  void IP1Click();           // looks the address up again: menu caption and settings.txt
  void N1Click();            // "Игра" > "Создать": lists maps/ and opens the chooser
  void FileListBox1Click();  // a map selected: its title into Label2, SpeedButton1 enabled
  void SpeedButton1Click();  // "Создать": newcomers get the selected map; back to the count
  void SpeedButton2Click();  // "Отмена": back to the count, map unchanged
  void ShowPlayerCount(int count);  // the relay's player count into ListBox2

  std::filesystem::path FBaseDir;  // working folder at start-up: maps/ and settings.txt

  // Components, named as the window has always named them.
  QAction* New1;              // menu "Игра" (Game)
  QAction* N1;                // "Игра" > "Создать" (Create): opens the map chooser
  QAction* N2;                // "Игра" > "Закончить" (Finish): does nothing
  QAction* IP1;               // "IP:" and the host's address; a click looks it up again
  QListWidget* ListBox2;      // the player count line; hidden while the chooser shows
  QWidget* Panel1;            // the map chooser, hidden at first, over ListBox2
  QLabel* Label1;             // instruction: choose a map and press Создать
  QListWidget* FileListBox1;  // the *.map files in maps/
  QLabel* Label2;             // title (first line) of the selected map
  QLabel* Image1;             // the logo
  QLabel* Label4;             // version caption
  QPushButton* SpeedButton1;  // "Создать" (Create): take the selected map
  QPushButton* SpeedButton2;  // "Отмена" (Cancel): leave the chooser, map unchanged
  TLineList ListBox1;  // lines of the selected map

private:
  TRelayCore& FCore;                       // slot table and the announced map name
  TErrorReporter& FReporter;               // error boxes
  TResolveIPv4 FResolve;                   // host name to IPv4: the system's resolver, or a test's
  std::function<std::string()> FHostName;  // reads the local host name
};
