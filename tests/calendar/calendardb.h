#pragma once
// A new database in a temporary program directory, a context for the calendar windows, and
// short ways to put events and plants in and read rows back.
#include <QtTest>
#include <QtWidgets>
#include <memory>

#include "shell.h"
#include "tdata.h"
#include "collectiondb.h"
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

class CalendarDb : public CollectionDb {
 public:
  RecordingShell shell;

  void open() {
    connect(&shell);
  }

  QDate today() const { return ts.clock.today(); }

  void reset() {
    emptyTables({"calendrier", "plante", "genre"});
    clearDialogs();
    shell = RecordingShell();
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
