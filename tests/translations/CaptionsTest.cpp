// The lobby and the server window in each language, offscreen, with the
// translations the build made: the texts change with the language, and every
// caption fits its control at the windows' fixed sizes.
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <filesystem>
#include <memory>
#include <sstream>

#include "client/lobby/Unit2.h"
#include "client/net/ClientConnection.h"
#include "platform/Reporter.h"
#include "platform/Translations.h"
#include "server/MatchLink.h"
#include "server/MatchRoster.h"
#include "server/MatchServer.h"
#include "server/RelayCore.h"
#include "server/RelayServer.h"
#include "server/ServerUnit1.h"

namespace {

// Room a push button's frame takes from its caption, each side (the styles' 2 px bevel).
constexpr int ButtonMargin = 2;

// Each label and button under `top` whose caption is wider than its control,
// or whose control reaches past its parent's edge, with its language.
QStringList Overflows(QWidget* top, const QString& language) {
  QStringList found;
  for (QLabel* label : top->findChildren<QLabel*>()) {
    if (label->text().isEmpty()) continue;
    const int need = QFontMetrics(label->font()).horizontalAdvance(label->text());
    const QWidget* parent = label->parentWidget();
    if (need > label->contentsRect().width() || label->geometry().right() >= parent->width())
      found << QString("%1: label \"%2\" needs %3 of %4 at x %5 in %6")
                   .arg(language, label->text())
                   .arg(need)
                   .arg(label->width())
                   .arg(label->x())
                   .arg(parent->width());
  }
  for (QPushButton* button : top->findChildren<QPushButton*>()) {
    const int need = QFontMetrics(button->font()).horizontalAdvance(button->text()) + 2 * ButtonMargin;
    if (need > button->width())
      found << QString("%1: button \"%2\" needs %3 of %4").arg(language, button->text()).arg(need).arg(button->width());
  }
  return found;
}

// A read-only memo's lines, none wider than the memo shows without scrolling.
QStringList MemoOverflows(QPlainTextEdit* memo, const QString& language) {
  QStringList found;
  const int room = memo->viewport()->width() - 2 * int(memo->document()->documentMargin());
  for (const QString& line : memo->toPlainText().split('\n')) {
    const int need = QFontMetrics(memo->font()).horizontalAdvance(line);
    if (need > room) found << QString("%1: memo line \"%2\" needs %3 of %4").arg(language, line).arg(need).arg(room);
  }
  return found;
}

}  // namespace

class CaptionsTest : public QObject {
  Q_OBJECT

  // The lobby's first and second page, one language.
  QStringList Lobby(const QString& language, QStringList* captions) {
    TSession session;
    QTemporaryDir dir;
    session.FBaseDir = dir.path().toStdString();
    TCapturingReporter reporter;
    TForm2 lobby(session, reporter, nullptr);
    lobby.show();
    *captions << lobby.Label1->text() << lobby.Label4->text() << lobby.Memo2->toPlainText();
    // The lobby's own English words stay in both.
    if (lobby.Button1->text() != "Connect") return {language + ": Connect is \"" + lobby.Button1->text() + "\""};
    QStringList found = Overflows(&lobby, language) + MemoOverflows(lobby.Memo2, language);
    // The status line with its longest texts.
    for (TConnectFailure failure : {TConnectFailure::NotAnAddress, TConnectFailure::BadPort, TConnectFailure::IPv6,
                                    TConnectFailure::Other}) {
      lobby.ConnectFailed(failure, "", 0);
      found += Overflows(lobby.Panel2, language);
    }
    return found;
  }

  // The server window's players page and its map chooser, one language.
  QStringList Server(const QString& language, QStringList* captions) {
    QTemporaryDir dir;
    TRelayCore core;
    TRelayServer relay(core);
    TMatchRoster roster;
    TMatchServer match(roster);
    LinkMatchToRelay(match, relay, core);
    TCapturingReporter reporter;
    TForm1 form(core, match, reporter, [] { return std::vector<TNetInterface>{}; });
    form.FormCreate(dir.path().toStdString());
    form.ShowPlayerCount(10);
    form.show();
    *captions << form.KickButton->text() << form.ScoreLabel->text() << form.ListBox2->item(0)->text();
    QStringList found = Overflows(&form, language);
    const QFontMetrics header(form.PlayersTable->horizontalHeader()->font());
    for (int column = 0; column < form.PlayersTable->columnCount(); ++column) {
      const QString text = form.PlayersTable->horizontalHeaderItem(column)->text();
      if (header.horizontalAdvance(text) + 2 * ButtonMargin > form.PlayersTable->columnWidth(column))
        found << QString("%1: column \"%2\" is %3 wide").arg(language, text).arg(form.PlayersTable->columnWidth(column));
    }
    const QFontMetrics count(form.ListBox2->font());
    if (count.horizontalAdvance(form.ListBox2->item(0)->text()) > form.ListBox2->viewport()->width())
      found << language + ": the player count is cut";
    form.N1Click();  // the map chooser, with its own captions
    found += Overflows(form.Panel1, language);
    return found;
  }

private slots:
  void captionsFitAndFollowTheLanguage() {
    QStringList captions[2];
    const char* const codes[] = {"ru", "en"};
    for (int i = 0; i < 2; ++i) {
      std::ostringstream err;
      TTranslations translations({"--lang", codes[i]}, "CaptionsTest", err);
      QVERIFY2(translations.Loaded(), err.str().c_str());
      translations.Install();
      QStringList found = Lobby(codes[i], &captions[i]);
      found += Server(codes[i], &captions[i]);
      found.removeDuplicates();
      QVERIFY2(found.isEmpty(), qPrintable(found.join('\n')));
    }
    // Russian as written, English translated: no caption is the same in both.
    QCOMPARE(captions[0].size(), captions[1].size());
    for (int i = 0; i < captions[0].size(); ++i)
      QVERIFY2(captions[0][i] != captions[1][i], qPrintable(captions[0][i]));
    QCOMPARE(captions[0][0], QString("Выберите команду и нажмите кнопку \"OK\""));
    QCOMPARE(captions[1][0], QString("Choose a team and press \"OK\""));
  }
};

QTEST_MAIN(CaptionsTest)
#include "CaptionsTest.moc"
