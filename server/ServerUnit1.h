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

  void FormCreate();
  void IP1Click();
  void N1Click();
  void FileListBox1Click();
  void SpeedButton1Click();
  void SpeedButton2Click();
  void ShowPlayerCount(int count);

  std::filesystem::path FBaseDir;

  // Components, named as the window has always named them.
  QAction* New1;
  QAction* N1;
  QAction* N2;
  QAction* IP1;
  QListWidget* ListBox2;
  QWidget* Panel1;
  QLabel* Label1;
  QListWidget* FileListBox1;
  QLabel* Label2;
  QLabel* Image1;
  QLabel* Label4;
  QPushButton* SpeedButton1;
  QPushButton* SpeedButton2;
  TLineList ListBox1;  // lines of the selected map

private:
  TRelayCore& FCore;
  TErrorReporter& FReporter;
  TResolveIPv4 FResolve;
  std::function<std::string()> FHostName;
};
