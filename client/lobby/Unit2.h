#pragma once
// The lobby: choose a team, read the controls, connect to a server, start.
#include <QDialog>
#include <QImage>

#include "client/net/ServerMessages.h"
#include "client/world/World.h"
#include "platform/LineList.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QWidget;
class TClientConnection;
class TErrorReporter;

class TForm2 : public QDialog, public TLobbyView {
  Q_OBJECT
public:
  // imageBuf: the whole player sheet, where the previews come from (may be null).
  TForm2(TWorld& world, TClientConnection& connection, TErrorReporter& reporter,
         const QImage* imageBuf, QWidget* parent = nullptr);

  void FormActivate();
  void Button4Click();
  void Button5Click();
  void Button6Click();
  void Button1Click();
  void Button3Click();

  // The handshake's texts; OK on, Connect off.
  void ServerFound(const std::string& status, const std::vector<std::string>& lines) override;

  QWidget* Panel1;
  QLabel* Label1;
  QLabel* Image1;
  QPushButton* Button4;
  QPushButton* Button5;
  QLabel* Image2;
  QPushButton* Button6;
  QPlainTextEdit* Memo2;

  QWidget* Panel2;
  QLabel* Label4;
  QLabel* Label3;
  QLineEdit* Edit1;
  QPushButton* Button1;
  QPushButton* Button2;
  QPushButton* Button3;
  QLabel* Label2;
  QPlainTextEdit* Memo1;
  QLabel* Label5;
  TLineList ComboBox1;  // the lines of settings.txt

  QImage FPreview;  // Image1's picture, 60x65

  // Escape and the window system's close do nothing: only OK leaves.
  void reject() override {}

protected:
  void showEvent(QShowEvent* event) override;

private:
  void CopyPreview(int sourceTop);

  TWorld& FWorld;
  TClientConnection& FConnection;
  TErrorReporter& FReporter;
  const QImage* FImageBuf;
  bool FActivated = false;
};
