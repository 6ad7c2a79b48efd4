// Reading the configuration files: defaults, edge cases, the error boxes of missing files, the
// writes a load may make, date values and the ini writer keeping the rest of a file.
#include <QtTest>
#include <ctime>
#include <unistd.h>

#include "config.h"
#include "inifile.h"
#include "testservices.h"

using namespace vd;
using vd::test::TempProgramDir;
using vd::test::TestServices;

// Most cases build a throw-away program folder, load the configuration from it and then check both
// the Settings values and the bytes left in the files.
class TestConfig : public QObject {
  Q_OBJECT
 private slots:
  // Dates are read on a clock with summer time, where a conversion through UTC would show.
  void initTestCase() {
    // tzset makes the C library pick up the new TZ, so every local time conversion in the date
    // cases uses Paris time, with its summer time.
    qputenv("TZ", "Europe/Paris");
    tzset();
  }
  void loadCases_data();
  void loadCases();
  void oldColoursAreReplacedByDefaults();
  void missingFileShowsErrorAndWritesNothing_data();
  void missingFileShowsErrorAndWritesNothing();
  void serverAndWebSettings();
  void dateValues_data();
  void dateValues();
  void updateCheckDue_data();
  void updateCheckDue();
  void iniWriteKeepsTheRestOfTheFile();
  void iniReadsAnsiAndQuotedValues();
  void ansiFileEndingInAnAccentKeepsIt();
  void ansiFileTakingACharacterItCannotHoldTurnsUtf8();
  void iniValueReadsBackAsWritten_data();
  void iniValueReadsBackAsWritten();
  void unreadableFileIsNeverWritten_data();
  void unreadableFileIsNeverWritten();
};

namespace {

// A file without read permission is still readable for root: the case runs as "nobody" then.
class Unprivileged {
 public:
  // Does nothing unless the process runs as root. It then opens the folder to other users so that
  // the lower user can reach the file, and switches the effective user only.
  explicit Unprivileged(const QString& dir) {
    if (::geteuid() != 0) return;
    QFile::setPermissions(dir, QFileDevice::Permissions(0x7755));
    // switched_ records whether the switch worked; if it failed, the case runs on as root.
    switched_ = ::seteuid(65534) == 0;
  }
  ~Unprivileged() {
    // Goes back to root only if the switch worked; the result of going back is not checked.
    if (switched_) {
      [[maybe_unused]] const int r = ::seteuid(0);
    }
  }

 private:
  bool switched_ = false;
};

// An unopenable file gives an empty array, so it compares equal to an empty file.
QByteArray fileBytes(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Raw bytes, for files in the Windows code page that TempProgramDir::writeFile cannot make.
bool writeBytes(const QString& path, const QByteArray& bytes) {
  // True only when the file opened and every byte was written.
  QFile f(path);
  return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

}  // namespace

// Each case: vddb.ini text, settings file text, then expected values and file contents.
void TestConfig::loadCases_data() {
  QTest::addColumn<QString>("vddb");
  QTest::addColumn<QString>("settings");
  QTest::addColumn<QString>("field");
  QTest::addColumn<QString>("expected");

  // plain holds only ver_bd; vd has a datadir ending in a backslash, jour=3 and an empty date.
  const QString plain = "[Param]\nver_bd=1.6\n";
  const QString vd = "[Database]\ndatadir=data\\\n[MAJ]\njour=3\ndate=\n";
  // datadir is normalised: backslashes become slashes, one final slash is added, blanks are
  // trimmed, and section and key names match whatever their case.
  QTest::newRow("datadir with final separator") << vd << plain << "DirData" << "data/";
  QTest::newRow("datadir without final separator")
      << "[Database]\ndatadir=data\n[MAJ]\njour=0\n" << plain << "DirData" << "data/";
  QTest::newRow("datadir with blanks") << "[database]\nDATADIR=  data  \n[MAJ]\njour=0\n" << plain << "DirData"
                                       << "data/";
  QTest::newRow("datadir with slash") << "[Database]\ndatadir=data/\n[MAJ]\njour=0\n" << plain << "DirData"
                                      << "data/";
  // A decimal comma is read as a point, and a missing ver_bd gives "1.0".
  QTest::newRow("ver_bd with comma") << vd << "[Param]\nver_bd=1,5\n" << "ver_bd" << "1.5";
  QTest::newRow("ver_bd missing") << vd << "[Couleurs]\n" << "ver_bd" << "1.0";
  // devise keeps only its first three characters; a missing devise becomes € and is written to the
  // file.
  QTest::newRow("devise cut to three") << vd << "[Param]\ndevise=EUROS\n" << "devise" << "EUR";
  QTest::newRow("devise missing is written") << vd << plain << "devise" << "€";
  QTest::newRow("devise kept") << vd << "[Param]\ndevise=$\n" << "devise" << "$";
  // An empty or missing MAJ section gives 7 days with a date of never; a jour that is not a number
  // gives 0.
  QTest::newRow("empty MAJ gets 7") << "[Database]\ndatadir=data\\\n[MAJ]\n" << plain << "MajJour" << "7";
  QTest::newRow("missing MAJ gets 7") << "[Database]\ndatadir=data\\\n" << plain << "MajJour" << "7";
  QTest::newRow("empty MAJ date is never") << "[Database]\ndatadir=data\\\n[MAJ]\n" << plain << "MajDate" << "never";
  QTest::newRow("jour not a number") << "[Database]\ndatadir=data\\\n[MAJ]\njour=abc\n" << plain << "MajJour" << "0";
  QTest::newRow("jour kept") << vd << plain << "MajJour" << "3";
  // A window size that is missing, not a number or negative gives 0 by 0.
  QTest::newRow("window size") << vd << "[Param]\nfenetre_x=1024\nfenetre_y=768\n" << "fenetre" << "1024x768";
  QTest::newRow("window size default") << vd << plain << "fenetre" << "0x0";
  QTest::newRow("window size not a number") << vd << "[Param]\nfenetre_x=abc\nfenetre_y=-5\n" << "fenetre" << "0x0";
  // Without an Images section the picture size is 800x600.
  QTest::newRow("picture size default") << vd << plain << "images" << "800x600";
  QTest::newRow("picture size written by preferences")
      << vd << "[Images]\nfimagesX=1024\nfimagesY=768\n" << "images" << "1024x768";
  QTest::newRow("affbddemo default") << vd << plain << "affbddemo" << "1";
  QTest::newRow("affbddemo off") << vd << "[Param]\naffbddemo=0\n" << "affbddemo" << "0";
  QTest::newRow("colour read") << vd << "[Couleurs]\nFormCoul=255\n" << "FormCoul" << "255";
  // Negative colour values are kept as read.
  QTest::newRow("system colour read") << vd << "[Couleurs]\nFormCoul=-16777201\n" << "FormCoul" << "-16777201";
  QTest::newRow("colour default") << vd << plain << "FormCoul" << "16120570";
  // A relative picture folder is put under the program folder with its backslash turned into a
  // slash; an absolute one is kept as it is.
  QTest::newRow("relative picture folder") << vd << "[Dossiers]\nimages=photos\\demo\n" << "DirPhoto"
                                           << "<dir>photos/demo";
  QTest::newRow("absolute picture folder") << vd << "[Dossiers]\nimages=/srv/photos\n" << "DirPhoto" << "/srv/photos";
  QTest::newRow("no picture folder") << vd << plain << "DirPhoto" << "";
  // The backup folder only has its backslashes turned into slashes; it is not put under the
  // program folder.
  QTest::newRow("backup folder as written") << vd << "[Dossiers]\nsauvegardes=D:\\Sauve\n" << "DirSauve"
                                            << "D:/Sauve";
  // The stored number is seconds since 1970 read as wall-clock time, with no time-zone shift:
  // 22:13:20 even under the Paris clock.
  QTest::newRow("schema date") << vd << "[Param]\ndate_maj_bd=1700000000\n" << "date_maj_bd"
                               << "2023-11-14T22:13:20";
}

void TestConfig::loadCases() {
  QFETCH(QString, vddb);
  QFETCH(QString, settings);
  QFETCH(QString, field);
  QFETCH(QString, expected);
  TempProgramDir dir;
  dir.writeFile("vddb.ini", vddb);
  dir.writeFile("data/Verdisca.ini", settings);
  TestServices t;
  Settings s;
  // A load over valid files succeeds without opening any dialog.
  QVERIFY(LoadConfiguration(s, dir.path(), t.dialogs));
  QCOMPARE(t.dialogs.calls.size(), 0);

  // Each field rendered as text, so a single column of expected strings covers every kind of
  // value; a never MajDate is shown as "never".
  const QHash<QString, QString> actual = {
      {"DirData", s.DirData},
      {"ver_bd", s.ver_bd},
      {"devise", s.devise},
      {"MajJour", QString::number(s.MajJour)},
      {"MajDate", isNever(s.MajDate) ? "never" : s.MajDate.toString(Qt::ISODate)},
      {"fenetre", QString("%1x%2").arg(s.fenetre_x).arg(s.fenetre_y)},
      {"images", s.fImagesX + "x" + s.fImagesY},
      {"affbddemo", QString::number(s.affbddemo)},
      {"FormCoul", QString::number(s.FormCoul)},
      {"DirPhoto", s.DirPhoto},
      {"DirSauve", s.DirSauve},
      {"date_maj_bd", s.date_maj_bd.toString(Qt::ISODate)},
  };
  // A field name not in the table fails with that name.
  QVERIFY2(actual.contains(field), qPrintable(field));
  QCOMPARE(actual.value(field), QString(expected).replace("<dir>", dir.path()));

  // The writes a load may make: MAJ when it is empty, devise when it is missing.
  const IniFile v(dir.path() + "vddb.ini"), p(dir.path() + "data/Verdisca.ini");
  // Any vddb text without "jour" has an empty or missing MAJ, which the load fills with jour=7 and
  // an empty date key. Every other vddb.ini must stay byte for byte as written, including the case
  // where jour is not a number.
  if (!vddb.contains("jour")) {
    QCOMPARE(v.read("MAJ", "jour"), QString("7"));
    QVERIFY(v.hasKey("MAJ", "date"));
    QCOMPARE(v.read("MAJ", "date"), QString());
  } else {
    QCOMPARE(dir.readFile("vddb.ini"), vddb);
  }
  // Only a settings file without devise is written to; any other must stay exactly as written.
  if (!settings.contains("devise")) QCOMPARE(p.read("Param", "devise"), QString("€"));
  else QCOMPARE(dir.readFile("data/Verdisca.ini"), settings);
}

void TestConfig::oldColoursAreReplacedByDefaults() {
  // Verdisca.ini in the data folder has a leading comment, Windows line ends and five colour keys
  // that the load must drop.
  TempProgramDir dir("data\\",
                     "; réglages\r\n[Couleurs]\r\nBarTextCoul=1\r\nBarListCoul=2\r\nBarBtnCoul=3\r\nBarItemCoul=4\r\n"
                     "TitreGrilCoul=5\r\nFormCoul=255\r\nLabelCoul=0\r\n[Param]\r\nver_bd=1.6\r\ndevise=€\r\n");
  TestServices t;
  Settings s;
  QVERIFY(LoadConfiguration(s, dir.path(), t.dialogs));
  // A default-built Settings holds the colours expected after the replacement, whatever the file
  // held.
  const Settings defaults;
  QCOMPARE(s.FormCoul, defaults.FormCoul);
  QCOMPARE(s.LabelCoul, defaults.LabelCoul);
  const IniFile ini(dir.dataPath() + "Verdisca.ini");
  const QStringList keys = ini.keys("Couleurs");
  for (const char* old : {"BarTextCoul", "BarListCoul", "BarBtnCoul", "BarItemCoul", "TitreGrilCoul"})
    QVERIFY2(!keys.contains(old), old);
  // After the replacement Couleurs holds 9 keys, and TreeViewCoul is among them even though the
  // file had none.
  QCOMPARE(keys.size(), 9);
  QCOMPARE(ini.read("Couleurs", "TreeViewCoul"), QString("14412523"));
  // FormCoul is reset to its default although the file held 255.
  QCOMPARE(ini.read("Couleurs", "FormCoul"), QString("16120570"));
  // The rest of the file is as it was, Windows line ends included.
  const QString text = dir.readFile("data/Verdisca.ini");
  // The comment line, the Param section and the CRLF line ends come out untouched.
  QVERIFY(text.startsWith("; réglages\r\n[Couleurs]\r\n"));
  QVERIFY(text.endsWith("[Param]\r\nver_bd=1.6\r\ndevise=€\r\n"));
}

void TestConfig::missingFileShowsErrorAndWritesNothing_data() {
  QTest::addColumn<bool>("vddbMissing");
  QTest::newRow("vddb.ini") << true;
  QTest::newRow("settings file") << false;
}

void TestConfig::missingFileShowsErrorAndWritesNothing() {
  QFETCH(bool, vddbMissing);
  // The folder starts with both files; one of the two is removed below.
  TempProgramDir dir("data_demo\\");
  // Read before the removal, so the last check can prove that vddb.ini was not rewritten.
  const QString vddbText = dir.readFile("vddb.ini");
  QFile::remove(dir.path() + (vddbMissing ? "vddb.ini" : "data_demo/Verdisca.ini"));
  TestServices t;
  Settings s;
  // The load fails with a single error box that has only an OK button.
  QVERIFY(!LoadConfiguration(s, dir.path(), t.dialogs));
  QCOMPARE(t.dialogs.calls.size(), 1);
  const auto& c = t.dialogs.calls.first();
  QCOMPARE(c.kind, QString("message"));
  QCOMPARE(c.type, MsgType::Error);
  QCOMPARE(c.buttons, QList<int>{mbOK});
  QCOMPARE(c.defaultButton, int(mbOK));
  // The two messages differ in their prefix; each names the full path of the missing file.
  const QString expected = vddbMissing
                               ? "Fichier paramétrage base de données: " + dir.path() + "vddb.ini non trouvé"
                               : "Fichier paramétrage : " + dir.path() + "data_demo/Verdisca.ini non trouvé";
  QCOMPARE(c.text, expected);
  // Nothing created or written.
  QStringList files;
  // Lists every file under the folder, hidden ones included, relative to it: the load must not
  // recreate the missing file or add any other.
  QDirIterator it(dir.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
  while (it.hasNext()) files << it.next().mid(dir.path().size());
  QCOMPARE(files, vddbMissing ? QStringList{"data_demo/Verdisca.ini"} : QStringList{"vddb.ini"});
  if (!vddbMissing) QCOMPARE(dir.readFile("vddb.ini"), vddbText);
}

void TestConfig::serverAndWebSettings() {
  TempProgramDir dir;
  dir.writeFile("vddb.ini",
                "[Database]\ndatadir=data\\\n[MAJ]\njour=0\n[Serveur]\nhost=db.local\nport=3307\nuser=moi\n"
                "password=secret\n[Web]\nsite=127.0.0.1:8080\n");
  TestServices t;
  Settings s;
  QVERIFY(LoadConfiguration(s, dir.path(), t.dialogs));
  QCOMPARE(s.dbHost, QString("db.local"));
  QCOMPARE(s.dbPort, 3307);
  QCOMPARE(s.dbUser, QString("moi"));
  QCOMPARE(s.dbPassword, QString("secret"));
  // With these server keys, remoteDatabase reports true.
  QVERIFY(s.remoteDatabase());
  QCOMPARE(s.siteHost, QString("127.0.0.1:8080"));
  QCOMPARE(s.ipniHost, Settings().ipniHost);  // default kept when the key is missing
}

void TestConfig::dateValues_data() {
  QTest::addColumn<QString>("stored");
  QTest::addColumn<QDateTime>("dateTime");
  // 0 gives midnight on 1 January 1970 by the wall clock, not the hour a UTC conversion would add
  // in Paris.
  QTest::newRow("epoch") << "0" << QDateTime(QDate(1970, 1, 1), QTime(0, 0));
  QTest::newRow("with time") << "1700000000" << QDateTime(QDate(2023, 11, 14), QTime(22, 13, 20));
  // Summer time does not move the wall clock: the value is the local date and time as written.
  QTest::newRow("summer midnight") << "1751328000" << QDateTime(QDate(2025, 7, 1), QTime(0, 0));
  // Negative values reach back before 1970.
  QTest::newRow("before 1970") << "-86400" << QDateTime(QDate(1969, 12, 31), QTime(0, 0));
}

void TestConfig::dateValues() {
  QFETCH(QString, stored);
  QFETCH(QDateTime, dateTime);
  // The conversion is checked both ways: reading the string, and writing the date back to the same
  // string.
  QCOMPARE(dateFromIniValue(stored), dateTime);
  QCOMPARE(iniValueFromDate(dateTime), stored);
  // An empty string, letters, a decimal and a lone blank all read as never.
  for (const char* bad : {"", "abc", "12.5", " "}) QVERIFY2(isNever(dateFromIniValue(bad)), bad);
}

void TestConfig::updateCheckDue_data() {
  QTest::addColumn<int>("jour");
  QTest::addColumn<QDateTime>("last");
  QTest::addColumn<bool>("due");
  // Every case is measured against 15 May 2026, the date passed as today.
  const QDate today(2026, 5, 15);
  // A never-checked configuration is due as soon as jour is not zero.
  QTest::newRow("never checked") << 7 << dateTimeZero() << true;
  QTest::newRow("eight days ago") << 7 << QDateTime(today.addDays(-8), QTime(0, 0)) << true;
  // A check exactly jour days ago is due; one made on a later day is not, whatever its hour.
  QTest::newRow("seven days ago") << 7 << QDateTime(today.addDays(-7), QTime(0, 0)) << true;
  QTest::newRow("six days ago") << 7 << QDateTime(today.addDays(-6), QTime(23, 0)) << false;
  // jour = 0 turns the check off, even when it was never made.
  QTest::newRow("turned off") << 0 << dateTimeZero() << false;
}

void TestConfig::updateCheckDue() {
  QFETCH(int, jour);
  QFETCH(QDateTime, last);
  QFETCH(bool, due);
  QCOMPARE(vd::updateCheckDue(quint16(jour), last, QDate(2026, 5, 15)), due);
}

void TestConfig::iniWriteKeepsTheRestOfTheFile() {
  TempProgramDir dir;
  // Mixed case, blanks around "=" and a blank line between sections, to show what a write keeps
  // and what it changes.
  const QString before = "; commentaire\n[Param]\nVer_BD = 1.5\nautre=x\n\n[Couleurs]\nFormCoul=1\n";
  dir.writeFile("a.ini", before);
  const IniFile ini(dir.path() + "a.ini");
  // An existing key is matched whatever the case of its section and key; its spelling is kept but
  // the line is rewritten as key=value with no blanks.
  QVERIFY(ini.write("PARAM", "ver_bd", "1.6"));  // existing key, other case: spelling kept
  // A new key goes after the last key of its section, before the blank line that follows it.
  QVERIFY(ini.write("param", "devise", "€"));    // new key: at the end of its section
  // A new section is appended at the end after a blank line, with the name as given.
  QVERIFY(ini.write("Images", "fimagesX", "1"));  // new section at the end
  QCOMPARE(dir.readFile("a.ini"), QString("; commentaire\n[Param]\nVer_BD=1.6\nautre=x\ndevise=€\n\n"
                                          "[Couleurs]\nFormCoul=1\n\n[Images]\nfimagesX=1\n"));
  QCOMPARE(ini.read("images", "FIMAGESX"), QString("1"));
  // deleteKey removes only that key; the other keys of the section still read as before.
  QVERIFY(ini.deleteKey("Param", "autre"));
  QVERIFY(!ini.hasKey("Param", "autre"));
  QCOMPARE(ini.read("Param", "ver_bd"), QString("1.6"));
}

void TestConfig::iniReadsAnsiAndQuotedValues() {
  TempProgramDir dir;
  const QString path = dir.path() + "ansi.ini";
  // Bytes that are not valid UTF-8, with CRLF line ends and a value in quotes; reading drops the
  // quotes.
  QVERIFY(writeBytes(path, "[Param]\r\ndevise=\x80\r\nnom=\"Fleur\"\r\nrep=Pr\xe9" "f\xe9r\xe9\r\n"));
  const IniFile ini(path);
  QCOMPARE(ini.read("Param", "devise"), QString("€"));
  QCOMPARE(ini.read("Param", "nom"), QString("Fleur"));
  // The new key is written in the file's own code page and line ends, and the existing bytes are
  // left alone.
  QVERIFY(ini.write("Param", "autre", "é"));
  // Still in the ANSI code page with its line ends.
  QCOMPARE(fileBytes(path), QByteArray("[Param]\r\ndevise=\x80\r\nnom=\"Fleur\"\r\nrep=Pr\xe9" "f\xe9r\xe9\r\nautre=\xe9\r\n"));
}

void TestConfig::ansiFileEndingInAnAccentKeepsIt() {
  TempProgramDir dir;
  const QString path = dir.path() + "ansi.ini";
  // The last accented byte has no line end after it, so a read or a write that cut the final
  // character would lose it.
  QVERIFY(writeBytes(path, "[Param]\r\nrep=Pr\xe9"));
  const IniFile ini(path);
  QCOMPARE(ini.read("Param", "rep"), QString("Pré"));
  QVERIFY(ini.write("Param", "autre", "1"));
  // The write ends the existing last line with CRLF before adding the new key.
  QCOMPARE(fileBytes(path), QByteArray("[Param]\r\nrep=Pr\xe9\r\nautre=1\r\n"));
}

// A value outside the code page would come back as "?": the whole file goes over to UTF-8 instead,
// its other values and line ends kept.
void TestConfig::ansiFileTakingACharacterItCannotHoldTurnsUtf8() {
  TempProgramDir dir;
  const QString path = dir.path() + "ansi.ini";
  QVERIFY(writeBytes(path, "[Param]\r\ndevise=\x80\r\nrep=Pr\xe9\r\n"));
  const IniFile ini(path);
  QVERIFY(ini.write("Images", "fimages", "/photos/Ωmega"));
  // The old values are re-encoded to UTF-8, the CRLF line ends are kept, and the new section
  // follows a blank line.
  QCOMPARE(fileBytes(path), QString("[Param]\r\ndevise=€\r\nrep=Pré\r\n\r\n[Images]\r\nfimages=/photos/Ωmega\r\n").toUtf8());
  // A fresh reader finds both the new value and the re-encoded old one.
  const IniFile again(path);
  QCOMPARE(again.read("Images", "fimages"), QString("/photos/Ωmega"));
  QCOMPARE(again.read("Param", "rep"), QString("Pré"));
}

// A value with blanks around it, or in quotes of its own, is quoted so that the reader, which
// drops both, gives it back; any other value is written as it is.
void TestConfig::iniValueReadsBackAsWritten_data() {
  QTest::addColumn<QString>("value");
  QTest::addColumn<QString>("line");
  // A backslash in a value is written as it is.
  QTest::newRow("plain") << "C:\\Photos" << "k=C:\\Photos";
  QTest::newRow("blanks around") << "  espacé " << "k=\"  espacé \"";
  // A value already in quotes gets one more pair, so that dropping the outer pair on read gives it
  // back.
  QTest::newRow("quoted") << "\"x\"" << "k=\"\"x\"\"";
  // A lone quote is left unquoted and reads back unchanged.
  QTest::newRow("one quote") << "\"" << "k=\"";
  QTest::newRow("quotes inside") << "a \"b\" c" << "k=a \"b\" c";
  QTest::newRow("empty") << "" << "k=";
}

void TestConfig::iniValueReadsBackAsWritten() {
  QFETCH(QString, value);
  QFETCH(QString, line);
  TempProgramDir dir;
  dir.writeFile("a.ini", "[S]\nk=ancienne\n");
  const IniFile ini(dir.path() + "a.ini");
  // Overwriting the existing key replaces its line; the section holds no other line afterwards.
  QVERIFY(ini.write("S", "k", value));
  QCOMPARE(dir.readFile("a.ini"), "[S]\n" + line + "\n");
  QCOMPARE(ini.read("S", "k"), value);
  // A key added by the write reads back the same as one that was overwritten.
  QVERIFY(ini.write("S", "neuve", value));
  QCOMPARE(ini.read("S", "neuve"), value);
}

// A settings file that cannot be read: the start-up stops with a message and no write replaces
// its colours, currency and schema version with a single key.
void TestConfig::unreadableFileIsNeverWritten_data() {
  QTest::addColumn<QString>("file");
  QTest::addColumn<QString>("message");
  // %1 is replaced by the full path of the unreadable file.
  QTest::newRow("settings file") << "data/Verdisca.ini" << "Fichier paramétrage : %1 illisible";
  QTest::newRow("vddb.ini") << "vddb.ini" << "Fichier paramétrage base de données: %1 illisible";
}

void TestConfig::unreadableFileIsNeverWritten() {
  QFETCH(QString, file);
  QFETCH(QString, message);
  // The settings file holds a colour, the schema version and the currency, the values that a write
  // would replace; vddb.ini has jour set, so the load has no reason to write to it.
  TempProgramDir dir("data\\", "[Couleurs]\nFormCoul=255\n[Param]\nver_bd=1.6\ndevise=$\n");
  dir.writeFile("vddb.ini", "[Database]\ndatadir=data\\\n[MAJ]\njour=7\ndate=\n");
  const QString path = dir.path() + file;
  const QByteArray before = fileBytes(path);
  // An empty permission set leaves the file unreadable for every user but root, which is why
  // Unprivileged is needed.
  QVERIFY(QFile::setPermissions(path, QFileDevice::Permissions()));
  TestServices t;
  Settings s;
  {
    // The lower user is kept only inside this block; root is restored before the permissions are
    // put back below.
    Unprivileged nobody(dir.path());
    const IniFile ini(path);
    QVERIFY(ini.exists());
    QVERIFY(!ini.readable());
    // On a file that exists but cannot be read, both write and deleteKey fail rather than writing
    // anything.
    QVERIFY(!ini.write("Param", "ver_bd", "1.6"));
    QVERIFY(!ini.deleteKey("Param", "devise"));
    QVERIFY(!LoadConfiguration(s, dir.path(), t.dialogs));
  }
  // The load shows one message, the "illisible" text for that file, and nothing more.
  QCOMPARE(t.dialogs.texts(), QStringList{message.arg(path)});
  // The owner's rights are restored so that the file's bytes can be compared with those read
  // before.
  QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
  QCOMPARE(fileBytes(path), before);
}

// No widgets are used, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TestConfig)
#include "test_config.moc"
