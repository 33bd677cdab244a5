// The three programs' languages, as a person starts them: --help by --lang
// and by the locale, a refused --lang, and a program without its translations.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <string>

namespace {

// Bounds each child's run and, after a kill, the wait for it to end.
constexpr int WaitMs = 10000;

struct TRun {
  // Stays -1 when the program timed out or did not exit normally.
  int Status = -1;
  QString Out, Err;
};

// `program` with `args`, the locale variables as `locale` says ("" for none).
TRun RunProgram(const QString& program, const QStringList& args, const QString& locale) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  // Removes every locale variable, since LANGUAGE, LC_ALL and LC_MESSAGES would override LANG.
  // Only the LANG given here then sets the locale.
  for (const char* name : {"LANG", "LANGUAGE", "LC_ALL", "LC_MESSAGES"}) env.remove(name);
  if (!locale.isEmpty()) env.insert("LANG", locale);
  // The offscreen platform lets the window programs start without a display.
  env.insert("QT_QPA_PLATFORM", "offscreen");
  QProcess p;
  p.setProcessEnvironment(env);
  p.start(program, args);
  TRun run;
  if (!p.waitForFinished(WaitMs)) {
    // Kills and reaps the hung child. The result then keeps Status -1 and empty output.
    p.kill();
    p.waitForFinished(WaitMs);
    return run;
  }
  // A crash counts as -1 rather than as its exit code.
  run.Status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  run.Out = QString::fromUtf8(p.readAllStandardOutput());
  run.Err = QString::fromUtf8(p.readAllStandardError());
  return run;
}

struct TProgram {
  QString Name, Path;
  // Checking a help line as well as the usage heading shows that the body is translated too.
  QString EnglishLine, RussianLine;  // one option's help in each language
};

const TProgram Programs[] = {
    {"ClientDorvex", DORVEX_CLIENT_BIN, "an 800x600 window instead of the full screen",
     "окно 800x600 вместо всего экрана"},
    {"ServerDorvex", DORVEX_SERVER_BIN, "no window; log to stdout", "без окна; журнал в stdout"},
    {"BotDorvex", DORVEX_BOT_BIN, "the server's address (default 127.0.0.1)", "адрес сервера (по умолчанию 127.0.0.1)"},
};

}  // namespace

TEST(LanguageProcess, HelpSpeaksTheLanguageAskedForElseTheLocales) {
  const struct {
    QStringList Args;
    QString Locale;
    bool Russian;
  } cases[] = {
      {{"--help", "--lang", "ru"}, "", true},
      {{"--help", "--lang", "en"}, "ru_RU.UTF-8", false},
      {{"--lang", "ru", "--help"}, "de_DE.UTF-8", true},
      {{"--help"}, "ru_RU.UTF-8", true},
      {{"--help"}, "en_US.UTF-8", false},
      {{"--help"}, "de_DE.UTF-8", false},
      {{"--help"}, "", false},
  };
  for (const TProgram& program : Programs) {
    for (const auto& c : cases) {
      // Names the program, arguments and locale in every failure message.
      const std::string what = (program.Name + " " + c.Args.join(' ') + " LANG=" + c.Locale).toStdString();
      const TRun run = RunProgram(program.Path, c.Args, c.Locale);
      EXPECT_EQ(run.Status, 0) << what;
      EXPECT_EQ(run.Err, "") << what;
      // For example, "usage: ServerDorvex " for an English run.
      const QString usage = (c.Russian ? "Использование: " : "usage: ") + program.Name + " ";
      EXPECT_TRUE(run.Out.startsWith(usage)) << what << "\n" << run.Out.toStdString();
      EXPECT_TRUE(run.Out.contains(c.Russian ? program.RussianLine : program.EnglishLine)) << what;
      EXPECT_TRUE(run.Out.contains("[--lang en|ru]")) << what;
    }
  }
}

TEST(LanguageProcess, AnUnknownLanguageIsAUsageErrorInTheLocalesLanguage) {
  for (const TProgram& program : Programs) {
    // An unsupported code, an upper-case "RU" and an empty value are all refused with exit status
    // 2. The message follows the locale's language, since --lang itself was rejected.
    for (const QString& value : {QString("de"), QString("RU"), QString("")}) {
      const std::string what = (program.Name + " --lang " + value).toStdString();
      const TRun english = RunProgram(program.Path, {"--lang", value}, "");
      EXPECT_EQ(english.Status, 2) << what;
      EXPECT_TRUE(english.Err.startsWith(program.Name + ": --lang takes en or ru, not \"" + value + "\""))
          << what << "\n" << english.Err.toStdString();
      const TRun russian = RunProgram(program.Path, {"--lang", value}, "ru_RU.UTF-8");
      EXPECT_EQ(russian.Status, 2) << what;
      EXPECT_TRUE(russian.Err.startsWith(program.Name + ": --lang принимает en или ru, а не \"" + value + "\""))
          << what << "\n" << russian.Err.toStdString();
    }
    // Without its value: the usage follows, as for any incomplete option.
    const TRun bare = RunProgram(program.Path, {"--lang"}, "");
    EXPECT_EQ(bare.Status, 2) << program.Name.toStdString();
    // With no value, the generic incomplete-option message appears, followed by the usage.
    EXPECT_TRUE(bare.Err.contains("unknown or incomplete option \"--lang\"\nusage: ")) << bare.Err.toStdString();
  }
}

// A copy of the program far from any translations: it says so in one line
// and goes on in the texts as written.
TEST(LanguageProcess, MissingTranslationsAreSaidOnceAndTheTextsStayAsWritten) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // A copy in a fresh temporary folder has no translations beside it. The copy keeps the name
  // BotDorvex, which its messages print.
  const QString copy = QDir(dir.path()).filePath("BotDorvex");
  ASSERT_TRUE(QFile::copy(DORVEX_BOT_BIN, copy));
  for (const QString& code : {QString("en"), QString("ru")}) {
    const TRun run = RunProgram(copy, {"--help", "--lang", code}, "");
    EXPECT_EQ(run.Status, 0) << code.toStdString();
    EXPECT_TRUE(run.Out.startsWith("usage: BotDorvex ")) << run.Out.toStdString();
    // The missing file is reported in exactly one line.
    EXPECT_EQ(run.Err.count('\n'), 1) << run.Err.toStdString();
    // The program looks in a translations folder next to its own file.
    EXPECT_TRUE(run.Err.startsWith("BotDorvex: no dorvex_" + code + ".qm in " + dir.path() + "/translations"))
        << run.Err.toStdString();
  }
}
