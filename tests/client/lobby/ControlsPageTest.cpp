// The Controls page, offscreen: an action's key changed by a click and a key
// press, a refused key said on the page, the defaults back, and what OK
// saved read by a new page.
#include <QLabel>
#include <QPushButton>
#include <QtTest>

#include <filesystem>

#include "client/KeyMap.h"
#include "client/input/KeyFile.h"
#include "client/lobby/ControlsPage.h"
#include "tests/support/Files.h"

namespace {

QPushButton* KeyButton(TControlsPage& page, TAction action) { return page.FKeyButtons[ActionIndex(action)]; }

// A click on the action's key, then the key pressed.
void Rebind(TControlsPage& page, TAction action, int key) {
  QTest::mouseClick(KeyButton(page, action), Qt::LeftButton);
  QVERIFY(page.Waiting() == action);
  QTest::keyClick(&page, Qt::Key(key));
  QVERIFY(!page.Waiting());
}

}  // namespace

class ControlsPageTest : public QObject {
  Q_OBJECT

private slots:
  void rebindRefuseResetAndSave() {
    TTempDir dir;
    const std::filesystem::path config = dir.Path() / "config";
    const std::filesystem::path file = config / KeyFileName;
    TKeyBindings keys = DefaultKeyBindings();
    TControlsPage page(keys, file, config);
    page.show();
    QCOMPARE(KeyButton(page, TAction::Jump)->text(), KeyName(Qt::Key_Space));

    Rebind(page, TAction::Jump, Qt::Key_J);
    QCOMPARE(KeyButton(page, TAction::Jump)->text(), QString("J"));
    QVERIFY(page.FStatus->text().contains("J"));
    // Space, the old key, is free now: fire takes it. Escape while waiting
    // is a key like any other, and does not close the page.
    Rebind(page, TAction::Fire, Qt::Key_Space);
    QCOMPARE(page.Edited().KeyOf(TAction::Fire), int(Qt::Key_Space));
    QTest::mouseClick(KeyButton(page, TAction::Leave), Qt::LeftButton);
    QTest::keyClick(&page, Qt::Key_Escape);
    QVERIFY(page.isVisible());
    QCOMPARE(page.Edited().KeyOf(TAction::Leave), int(Qt::Key_Escape));

    // Refused: a key another action has, and the fixed keys; each says why
    // and changes nothing.
    const TKeyTable before = page.Edited().Keys();
    Rebind(page, TAction::Left, Qt::Key_J);
    QVERIFY(page.FStatus->text().contains(TControlsPage::ActionName(TAction::Jump)));
    for (const int fixed : {Qt::Key_T, Qt::Key_Y, Qt::Key_Tab, Qt::Key_M}) {
      page.FStatus->clear();
      Rebind(page, TAction::Left, fixed);
      QVERIFY2(page.FStatus->text().contains(KeyName(fixed)), qPrintable(page.FStatus->text()));
    }
    QCOMPARE(page.Edited().Keys(), before);
    QCOMPARE(KeyButton(page, TAction::Left)->text(), KeyName(Qt::Key_Left));

    // Cancel forgets the page's keys: the game's are as they were, and no file.
    page.reject();
    QCOMPARE(keys.Keys(), DefaultKeyBindings().Keys());
    QVERIFY(!std::filesystem::exists(file));

    // The defaults button, then OK saves.
    TControlsPage second(keys, file, config);
    second.show();
    Rebind(second, TAction::Jump, Qt::Key_J);
    Rebind(second, TAction::Buy, Qt::Key_G);
    QTest::mouseClick(second.FResetButton, Qt::LeftButton);
    QCOMPARE(second.Edited().Keys(), DefaultKeyBindings().Keys());
    QCOMPARE(KeyButton(second, TAction::Jump)->text(), KeyName(Qt::Key_Space));
    Rebind(second, TAction::Buy, Qt::Key_G);
    Rebind(second, TAction::Left, Qt::Key_A);
    QTest::mouseClick(second.FOkButton, Qt::LeftButton);
    QCOMPARE(second.result(), int(QDialog::Accepted));
    QCOMPARE(keys.KeyOf(TAction::Buy), int(Qt::Key_G));

    // A new window reads the file back.
    TKeyBindings loaded = DefaultKeyBindings();
    LoadKeyFile(loaded, file);
    TControlsPage third(loaded, file, config);
    QCOMPARE(KeyButton(third, TAction::Buy)->text(), QString("G"));
    QCOMPARE(KeyButton(third, TAction::Left)->text(), QString("A"));
    QCOMPARE(loaded.Keys(), keys.Keys());
  }

  // A file that cannot be written: OK says why and stays open; the game's
  // keys keep what they were.
  void aFailedSaveStaysOpen() {
    TTempDir dir;
    const std::filesystem::path file = dir.Path() / KeyFileName;
    std::filesystem::create_directories(file / "in the way");
    TKeyBindings keys = DefaultKeyBindings();
    TControlsPage page(keys, file, {});
    page.show();
    Rebind(page, TAction::Jump, Qt::Key_J);
    QTest::mouseClick(page.FOkButton, Qt::LeftButton);
    QVERIFY(page.isVisible());
    QVERIFY(!page.FStatus->text().isEmpty());
    QCOMPARE(keys.KeyOf(TAction::Jump), int(Qt::Key_Space));
  }
};

QTEST_MAIN(ControlsPageTest)
#include "ControlsPageTest.moc"
