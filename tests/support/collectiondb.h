#pragma once
// A new collection database in a temporary program directory and the context the windows take,
// with short ways to put rows in, count them and empty tables. The fixtures of each level build on
// it with their own rows and main-window stand-in.
#include <QDir>
#include <QStringList>
#include <initializer_list>
#include <memory>

#include "settings.h"
#include "shell.h"
#include "tdata.h"
#include "testservices.h"

namespace vd::test {

class CollectionDb {
 public:
  TempProgramDir dir;
  TestServices ts;
  Settings settings;
  std::unique_ptr<TData> data;
  Navigation nav;
  AppContext ctx;

  // Connects to the database of `dir`; `shell` stands for the main window (may be null).
  void connect(Shell* shell) {
    settings.DirAppli = dir.path();
    settings.DirData = "data/";
    data = std::make_unique<TData>(settings, ts.services);
    data->Connect();
    ctx = {&settings, &ts.services, data.get(), shell, &nav};
  }

  Connection& db() { return data->connection(); }

  int insert(const QString& table, const Params& values) {
    QStringList names, markers;
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
      names << it.key();
      markers << ":" + it.key();
    }
    db().exec("insert into " + table + " (" + names.join(", ") + ") values (" + markers.join(", ") + ")", values);
    return int(db().lastInsertId());
  }

  int count(const QString& table, const QString& where = "true", const Params& params = {}) {
    return db().scalar("select count(*) from " + table + " where " + where, params).toInt();
  }

  void emptyTables(std::initializer_list<const char*> tables) {
    for (const char* t : tables) db().execText(QStringLiteral("delete from %1").arg(t));
  }

  // Forgets the questions asked and the answers left.
  void clearDialogs() {
    ts.dialogs.clear();
    ts.dialogs.answers.clear();
    ts.dialogs.fileAnswers.clear();
    ts.dialogs.onExec = nullptr;
  }
};

}  // namespace vd::test
