#pragma once
// A new database in a temporary program directory, a context for the calendar windows, and
// short ways to put events and plants in and read rows back.
#include <QtTest>
#include <QtWidgets>
#include <memory>

#include "shell.h"
#include "tdata.h"
#include "testservices.h"

namespace vd::test {

class RecordingShell : public Shell {
 public:
  QList<bool> navigation;
  int browserCalls = 0;
  QMdiArea* mdiArea() override { return nullptr; }
  void setNavigationEnabled(bool enabled) override { navigation << enabled; }
  void AffichBrowser() override { ++browserCalls; }
  QWidget* openForm(const QString&) override { return nullptr; }
  QPixmap logo() const override { return QPixmap(); }
};

class CalendarDb {
 public:
  TempProgramDir dir;
  TestServices ts;
  Settings settings;
  std::unique_ptr<TData> data;
  RecordingShell shell;
  Navigation nav;
  AppContext ctx;

  void open() {
    settings.DirAppli = dir.path();
    settings.DirData = "data/";
    data = std::make_unique<TData>(settings, ts.services);
    data->Connect();
    ctx = {&settings, &ts.services, data.get(), &shell, &nav};
  }

  Connection& db() { return data->connection(); }
  QDate today() const { return ts.clock.today(); }

  void reset() {
    for (const char* t : {"calendrier", "plante", "genre"}) db().execText(QStringLiteral("delete from %1").arg(t));
    ts.dialogs.clear();
    ts.dialogs.answers.clear();
    ts.dialogs.onExec = nullptr;
    shell = RecordingShell();
  }

  int insert(const QString& table, const Params& values) {
    QStringList names, markers;
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
      names << it.key();
      markers << ":" + it.key();
    }
    db().exec("insert into " + table + " (" + names.join(", ") + ") values (" + markers.join(", ") + ")", values);
    return int(db().lastInsertId());
  }

  // typ: a null QVariant leaves the kind empty.
  int dayEvent(const QDate& dat, const QVariant& typ, const QString& titre, int idplante = 0, bool annul = false) {
    return insert("calendrier", {{"ev_mois", 0}, {"dat", dat}, {"annee", dat.year()}, {"mois", dat.month()},
                                 {"typ", typ}, {"titre", titre}, {"idplante", idplante}, {"Annul", annul ? 1 : 0}});
  }
  int monthEvent(int year, int month, const QVariant& typ, const QString& titre, int idplante = 0) {
    return insert("calendrier", {{"ev_mois", 1}, {"dat", QDate(year, month, 1)}, {"annee", year}, {"mois", month},
                                 {"typ", typ}, {"titre", titre}, {"idplante", idplante}});
  }
  int plant(bool inCollection) { return insert("plante", {{"esp", "sp"}, {"stk", inCollection ? 1 : 0}}); }

  Rows rows(const QString& where = "true", const Params& params = {}) {
    return db().query("select * from calendrier where " + where + " order by idcalendrier", params);
  }
};

// The lines of a rich-text box with their colour and weight, as the user sees them.
struct ShownLine {
  QString text;
  QColor colour;
  bool bold = false;
};
inline QList<ShownLine> shownLines(const QTextEdit* box) {
  QList<ShownLine> out;
  for (QTextBlock b = box->document()->begin(); b.isValid(); b = b.next()) {
    if (b.text().isEmpty()) continue;
    const QTextCharFormat f = b.begin().fragment().charFormat();
    out.append({b.text(), f.foreground().color(), f.fontWeight() >= QFont::Bold});
  }
  return out;
}
inline QStringList shownTexts(const QTextEdit* box) {
  QStringList out;
  for (const ShownLine& l : shownLines(box)) out << l.text;
  return out;
}

}  // namespace vd::test
