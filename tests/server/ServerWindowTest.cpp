// The server window, offscreen: address publishing, the player count and the
// map chooser.
#include <QAction>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <filesystem>
#include <string>

#include "platform/Cp1251.h"
#include "platform/Reporter.h"
#include "server/RelayCore.h"
#include "server/ServerUnit1.h"
#include "tests/support/Files.h"
#include "tests/support/MapBuilder.h"

namespace {

std::optional<TIPv4> ResolveToLan(const std::string&) { return TIPv4{192, 168, 0, 7}; }

}  // namespace

class ServerWindowTest : public QObject {
  Q_OBJECT

  std::unique_ptr<QTemporaryDir> FDir;
  std::filesystem::path FBase;
  TRelayCore FCore;
  TCapturingReporter FReporter;
  std::unique_ptr<TForm1> FForm;

  void MakeForm(std::string hostName = "gamehost") {
    FForm = std::make_unique<TForm1>(FCore, FReporter, ResolveToLan,
                                     [hostName] { return hostName; });
    FForm->FormCreate();
  }

private slots:
  void init() {
    FDir = std::make_unique<QTemporaryDir>();
    QVERIFY(FDir->isValid());
    FBase = FDir->path().toStdString();
    QDir::setCurrent(FDir->path());
    FReporter = TCapturingReporter();
    FCore = TRelayCore();
  }
  void cleanup() {
    FForm.reset();
    QDir::setCurrent(QDir::tempPath());
    FDir.reset();
  }

  void startUpPublishesTheAddress() {
    FCore.Connect(1, "peer", 0);  // a slot taken before the window opens
    MakeForm();
    FForm->show();
    QCOMPARE(FForm->IP1->text(), QString("IP:192.168.0.7"));
    QCOMPARE(ReadFile(FBase / "settings.txt"), std::string("192.168.0.7\r\n"));
    QCOMPARE(FCore.MapName(), std::string("default.map"));
    QVERIFY(FCore.Slots() == TSlotTable{});
    QVERIFY(FForm->ListBox2->isVisible());
    QVERIFY(!FForm->Panel1->isVisible());

    // A click writes the file again even when nothing changed.
    std::filesystem::remove(FBase / "settings.txt");
    FForm->IP1->trigger();
    QCOMPARE(ReadFile(FBase / "settings.txt"), std::string("192.168.0.7\r\n"));
  }

  // --map names the core's map before the window opens; opening keeps it.
  void aMapChosenBeforeTheWindowOpensIsKept() {
    FCore.SetMapName("arena.map");
    MakeForm();
    QCOMPARE(FCore.MapName(), std::string("arena.map"));
  }

  void anUnusableHostNameFallsBackToLoopback() {
    MakeForm("1badname");
    QCOMPARE(FForm->IP1->text(), QString("IP:127.0.0.1"));
    QCOMPARE(ReadFile(FBase / "settings.txt"), std::string("127.0.0.1\r\n"));
  }

  void anUnwritableSettingsFileIsReported() {
    std::filesystem::create_directory(FBase / "settings.txt");
    MakeForm();
    QCOMPARE(FForm->IP1->text(), QString("IP:192.168.0.7"));
    QCOMPARE(FReporter.FErrors.size(), size_t(1));
    QCOMPARE(FReporter.FErrors[0], "Cannot create file " + (FBase / "settings.txt").string());
  }

  void playerCountLine() {
    MakeForm();
    QCOMPARE(FForm->ListBox2->count(), 0);
    FForm->ShowPlayerCount(3);
    FForm->ShowPlayerCount(2);
    QCOMPARE(FForm->ListBox2->count(), 1);
    QCOMPARE(FForm->ListBox2->item(0)->text(), QString("Всего игроков: 2"));
  }

  void chooserListsSortsAndTakesAMap() {
    std::filesystem::create_directory(FBase / "maps");
    WriteFile(FBase / "maps" / "b.map", TMapBuilder().Title(Utf8ToCp1251("Бункер")).Text());
    WriteFile(FBase / "maps" / "A.map", TMapBuilder().Title("Alpha").Text());
    WriteFile(FBase / "maps" / "c.MAP", TMapBuilder().Title("Gamma").Text());
    WriteFile(FBase / "maps" / ".hidden.map", "x\r\n");
    WriteFile(FBase / "maps" / "notes.txt", "x\r\n");
    std::filesystem::create_directory(FBase / "maps" / "dir.map");
    MakeForm();
    FForm->show();

    FForm->N1->trigger();
    QVERIFY(FForm->Panel1->isVisible());
    QVERIFY(!FForm->ListBox2->isVisible());
    QStringList names;
    for (int i = 0; i < FForm->FileListBox1->count(); ++i) names << FForm->FileListBox1->item(i)->text();
    QCOMPARE(names, (QStringList{"A.map", "b.map", "c.MAP"}));

    // Nothing selected: "Создать" does nothing and the chooser stays.
    FForm->SpeedButton1Click();
    QVERIFY(FForm->Panel1->isVisible());
    QCOMPARE(FCore.MapName(), std::string("default.map"));

    FForm->FileListBox1->setCurrentRow(1);
    QVERIFY(FForm->SpeedButton1->isEnabled());
    QCOMPARE(FForm->Label2->text(), QString("Бункер"));
    QTest::mouseClick(FForm->SpeedButton1, Qt::LeftButton);
    QCOMPARE(FCore.MapName(), std::string("b.map"));
    QVERIFY(!FForm->Panel1->isVisible());
    QVERIFY(FForm->ListBox2->isVisible());
  }

  void cancelKeepsTheMapAndAnEmptyFileIsReported() {
    std::filesystem::create_directory(FBase / "maps");
    WriteFile(FBase / "maps" / "good.map", TMapBuilder().Title("Good one").Text());
    WriteFile(FBase / "maps" / "empty.map", "");
    MakeForm();
    FForm->show();
    FForm->N1Click();

    FForm->FileListBox1->setCurrentRow(1);  // good.map
    QCOMPARE(FForm->Label2->text(), QString("Good one"));
    FForm->FileListBox1->setCurrentRow(0);  // empty.map
    QCOMPARE(FReporter.FErrors, (std::vector<std::string>{"List index out of bounds (0)"}));
    QCOMPARE(FForm->Label2->text(), QString("Good one"));
    QVERIFY(FForm->SpeedButton1->isEnabled());

    QTest::mouseClick(FForm->SpeedButton2, Qt::LeftButton);
    QCOMPARE(FCore.MapName(), std::string("default.map"));
    QVERIFY(!FForm->Panel1->isVisible());
    QCOMPARE(FForm->Label2->text(), QString("Good one"));
  }

  void missingMapsFolderAndTheIdleMenuItem() {
    MakeForm();
    FForm->show();
    FForm->N1Click();
    QCOMPARE(FForm->FileListBox1->count(), 0);
    QVERIFY(FReporter.FErrors.empty());

    FForm->N2->trigger();  // "Закончить" does nothing
    QVERIFY(FForm->isVisible());
    QVERIFY(FForm->Panel1->isVisible());
  }

  void windowLooksAsItShould() {
    MakeForm();
    QCOMPARE(FForm->windowTitle(), QString("Engine Taliv v0.1"));
    QCOMPARE(FForm->size(), QSize(374, 244));
    QCOMPARE(FForm->New1->text(), QString("Игра"));
    QCOMPARE(FForm->N1->text(), QString("Создать"));
    QCOMPARE(FForm->N2->text(), QString("Закончить"));
    QCOMPARE(FForm->Label4->text(), QString("v0.2b 20.10.2004"));
    QCOMPARE(FForm->Image1->pixmap().size(), QSize(100, 20));
  }
};

QTEST_MAIN(ServerWindowTest)
#include "ServerWindowTest.moc"
