// A configuration file as a user or another program left it: every key read, written back one
// by one, and read again; no key may be lost or changed on the way, whatever it holds.
#include <QFile>
#include <QMap>
#include <QTemporaryDir>

#include "fuzztarget.h"
#include "inifile.h"

namespace vd::fuzz {

namespace {

using Values = QMap<QPair<QString, QString>, QString>;

// Every key as read: the first of a repeated key wins, as it does for read().
Values everyKey(const vd::IniFile& ini) {
  Values out;
  for (const QString& section : ini.sections())
    for (const QString& key : ini.keys(section)) {
      const QPair<QString, QString> at{section.toLower(), key.toLower()};
      if (!out.contains(at)) out.insert(at, ini.read(section, key));
    }
  return out;
}

}  // namespace

void inifile(const QByteArray& input) {
  static QTemporaryDir dir;
  const QString path = dir.filePath("fuzz.ini");
  {
    QFile f(path);
    check(f.open(QIODevice::WriteOnly | QIODevice::Truncate), "temporary file");
    f.write(input);
  }
  const vd::IniFile ini(path);
  const Values before = everyKey(ini);
  for (auto it = before.cbegin(); it != before.cend(); ++it) {
    ini.readInt(it.key().first, it.key().second, 0);
    check(ini.write(it.key().first, it.key().second, it.value()), "a key could not be written back");
  }
  check(everyKey(ini) == before, "a key was lost or changed by writing the keys back");
  // A key added to a section that exists, and to one that does not, leaves the others alone.
  check(ini.write("verdisca-fuzz", "ajout", "1"), "a key could not be added");
  Values expected = before;
  expected.insert({"verdisca-fuzz", "ajout"}, "1");
  check(everyKey(ini) == expected, "adding a key lost or changed another one");
  // A character the Windows code page cannot hold comes back too, whatever the file was in.
  check(ini.write("verdisca-fuzz", "dossier", "/photos/Ωmega"), "a key outside the code page could not be added");
  expected.insert({"verdisca-fuzz", "dossier"}, "/photos/Ωmega");
  check(everyKey(ini) == expected, "a key outside the code page was lost or changed another one");
}

}  // namespace vd::fuzz

VD_FUZZ_MAIN(vd::fuzz::inifile)
