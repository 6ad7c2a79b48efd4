/*
 * Drives a random series of storing operations on the database, printing an "ack" line only after
 * each one has completed, so a parent that kills the process can check what survived. Sheet
 * reproduces the plant sheet's data sets with its save hook and dated-record rules, and stores
 * plants, repottings, events and flowerings through them. Loop first makes sure of a home family,
 * genus and subgenus and a model plant with a fixed history, exported to an XML template. Each
 * step then stores a plant, adds a repotting, copies the model, imports a renamed template, or
 * builds and deletes a small family. runOperations prints "ready" once preparation succeeds, and
 * one "error" line for each step that raised a dialog.
 */
#include "crashops.h"

#include <QDate>
#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <cstdio>

#include "historique_ops.h"
#include "plantsave.h"
#include "query.h"
#include "tdata.h"
#include "testservices.h"

namespace vd::test {

namespace {

// Written and flushed at once: the parent reads what reached the pipe before the kill.
void ack(const QString& line) {
  // The line is written as UTF-8 and flushed at once, so a kill right after an operation cannot
  // lose an ack held in the stdio buffer.
  const QByteArray b = (line + '\n').toUtf8();
  std::fwrite(b.constData(), 1, size_t(b.size()), stdout);
  std::fflush(stdout);
}

// The plant sheet's data sets for one plant, with its save and dated-record rules.
class Sheet {
 public:
  // The dated-records helper gets a lambda rather than a copy of info_, so it reads the current
  // plant each time show has changed it.
  Sheet(TData& data, TestServices& ts)
      : data_(data), qPlante_(data.connection()), qRempot_(data.connection()), qHisto_(data.connection()),
        qFloraison_(data.connection()), poster_(qPlante_, data, ts.dialogs),
        dated_(data, ts.services, qRempot_, qHisto_, qFloraison_, [this] { return info_; }) {
    qPlante_.setSql("select * from plante where idplante = :idplante");
    qPlante_.beforePost = [this](DataSet&) { poster_.qPlanteBeforePost(); };
    qRempot_.setSql("select * from rempotage where idplante = :idplante order by drempot DESC");
    qHisto_.setSql("select * from histo where idplante = :idplante order by dhisto DESC");
    // The +1 counts both ends: a flowering that starts and ends on the same day counts as 1 day.
    qFloraison_.setSql(
        "select *, DATEDIFF(ddeb,dhampe)+1 as nbjourhampe, DATEDIFF(dfin,ddeb)+1 as nbjour from floraison"
        " where idplante = :idplante order by dhampe DESC, ddeb DESC");
  }

  // A new sheet stored as the sheet's save does; its key, or 0.
  int storePlant(int fam, int gen, int sg, const QString& esp) {
    // Opening on key 0 gives empty data sets, so the appended row is a new sheet, as when the
    // sheet is shown for a new plant.
    show(0);
    qPlante_.append();
    qPlante_.setValue("idfamille", fam);
    qPlante_.setValue("idgenre", gen);
    qPlante_.setValue("idsgenre", sg);
    qPlante_.setValue("ESP", esp);
    qPlante_.setValue("TYP", "B");
    qPlante_.setValue("intrempot", names::RepotInterval);
    qPlante_.post();
    // When the save hook refused the post, the row is cancelled so the data set leaves edit mode,
    // and 0 tells the caller nothing was stored.
    if (!poster_.lastSaveDone()) {
      qPlante_.cancel();
      return 0;
    }
    return qPlante_.value("idplante").toInt();
  }

  int repot(int idplante, const QDate& d) { return addDated(qRempot_, idplante, "drempot", d, "obsrempot", "idrempot"); }
  int event(int idplante, const QDate& d) { return addDated(qHisto_, idplante, "dhisto", d, "obshisto", "idhisto"); }
  int flowering(int idplante, const QDate& d) { return addDated(qFloraison_, idplante, "ddeb", d, "obsflor", "idflor"); }

 private:
  // info_ is set before the data sets reopen, so hooks that run during open or post see this
  // plant.
  void show(int idplante) {
    info_ = PlantInfo{idplante, plantTitle(names::Genus, QString::number(idplante), QString(), 1),
                      names::RepotInterval};
    for (Query* q : {&qPlante_, &qRempot_, &qHisto_, &qFloraison_}) {
      q->close();
      q->setParam("idplante", idplante);
      q->open();
    }
  }

  int addDated(Query& q, int idplante, const char* dateField, const QDate& d, const char* obsField, const char* key) {
    show(idplante);
    q.append();
    q.setValue(dateField, d);
    q.setValue(obsField, QStringLiteral("harnais"));
    q.post();
    // A data set still in edit mode after post means the post was refused; it is cancelled and 0
    // is returned.
    if (q.isEditing()) {
      q.cancel();
      return 0;
    }
    return q.value(key).toInt();
  }

  TData& data_;
  Query qPlante_, qRempot_, qHisto_, qFloraison_;
  PlantPoster poster_;
  PlantInfo info_;
  DatedRecords dated_;
};

int findOrAddFamily(TData& data, const QString& name) {
  const int id = data.GetIdFamille(name);
  return id ? id : data.AjoutFamille(name);
}

struct Place {
  int fam = 0, gen = 0, sg = 0;
};

// Missing levels are added, but it stops at the first failure, so a zero sg means the place is
// unusable.
Place findOrAddPlace(TData& data, const QString& family) {
  Place p;
  p.fam = findOrAddFamily(data, family);
  if (!p.fam) return p;
  p.gen = data.GetIdGenre(p.fam, names::Genus);
  if (!p.gen) p.gen = data.AjoutGenre(p.fam, names::Genus);
  if (!p.gen) return p;
  p.sg = data.GetIdSGenre(p.fam, p.gen, names::Subgenus);
  if (!p.sg) p.sg = data.AjoutSGenre(p.fam, p.gen, names::Subgenus);
  return p;
}

class Loop {
 public:
  Loop(TData& data, TestServices& ts, const QString& workDir, quint32 seed, const QString& tag)
      : data_(data), sheet_(data, ts), workDir_(workDir), rng_(seed), tag_(tag) {}

  // The order matters: the model is stored under home_, and the template exported from the model
  // is what import reads.
  bool prepare() {
    home_ = findOrAddPlace(data_, names::Family);
    return home_.sg && readyModel() && data_.ExportXMLPlante(model_, templatePath());
  }

  void step() {
    // Six equal outcomes: storing a plant takes two of them, so it runs twice as often as each
    // other operation.
    switch (rng_.bounded(6)) {
      case 0: case 1: storePlant(); break;
      case 2: repot(); break;
      case 3: copy(); break;
      case 4: import(); break;
      default: cascadeDelete(); break;
    }
  }

 private:
  // Names are unique within a run and, through the tag, between runs: with tag "A", the first call
  // to next("s") gives "sAx1".
  QString next(const char* prefix) { return prefix + tag_ + 'x' + QString::number(++n_); }
  // Dates fall in the 2000 days from 1 January 2020.
  QDate someDate() { return QDate(2020, 1, 1).addDays(rng_.bounded(2000)); }
  QString templatePath() const { return workDir_ + "/modele-" + tag_ + ".xml"; }

  // The plant copies and imports come from, whole: a model left half made by a kill goes.
  bool readyModel() {
    model_ = data_.GetIdPl(names::Family, names::Genus, names::Model, QString());
    auto count = [&](const char* table) {
      return data_.connection()
          .scalar(QStringLiteral("select count(*) from %1 where idplante = :id").arg(table), {{"id", model_}})
          .toInt();
    };
    // A model left by an earlier run is reused only when its history has exactly the expected
    // counts.
    if (model_ && count("floraison") == names::ModelFlowerings && count("rempotage") == names::ModelRepottings &&
        count("histo") == names::ModelEvents)
      return true;
    // A partly built model is deleted and built again; if it cannot be deleted, preparation fails.
    if (model_ && !data_.DeletePlante(model_)) return false;
    model_ = sheet_.storePlant(home_.fam, home_.gen, home_.sg, names::Model);
    if (!model_) return false;
    for (int i = 0; i < names::ModelFlowerings; ++i)
      if (!sheet_.flowering(model_, someDate())) return false;
    for (int i = 0; i < names::ModelRepottings; ++i)
      if (!sheet_.repot(model_, someDate())) return false;
    return sheet_.event(model_, someDate()) != 0;
  }

  void storePlant() {
    const QString esp = next("s");
    if (const int id = sheet_.storePlant(home_.fam, home_.gen, home_.sg, esp)) {
      ack(QStringLiteral("ack plant %1 %2").arg(id).arg(esp));
      plants_ << id;
    }
  }

  void repot() {
    // With no acknowledged plant yet, the step stores one instead.
    if (plants_.isEmpty()) return storePlant();
    if (const int id = sheet_.repot(plants_[int(rng_.bounded(plants_.size()))], someDate()))
      ack(QStringLiteral("ack rempot %1").arg(id));
  }

  void copy() {
    const QString esp = next("c");
    if (const int id = data_.CopiePlante(model_, home_.fam, home_.gen, home_.sg, esp, QString(), true))
      ack(QStringLiteral("ack copy %1 %2").arg(id).arg(esp));
  }

  // An exchange file of the model under a new species and a new genus, which the import adds.
  void import() {
    QFile in(templatePath());
    if (!in.open(QIODevice::ReadOnly)) return;
    QString text = QString::fromUtf8(in.readAll());
    const QString esp = next("i"), genus = "I" + esp;
    // The backreference \1 makes the closing quote match the opening one, so values in single or
    // double quotes are both replaced.
    text.replace(QRegularExpression(" esp=(['\"])[^'\"]*\\1"), " esp='" + esp + '\'');
    text.replace(QRegularExpression(" lib_genr=(['\"])[^'\"]*\\1"), " lib_genr='" + genus + '\'');
    const QString path = workDir_ + "/import-" + tag_ + ".xml";
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) return;
    out.write(text.toUtf8());
    out.close();
    if (const int id = data_.ImportXMLPlante(path)) ack(QStringLiteral("ack import %1 %2").arg(id).arg(esp));
  }

  // A family with two plants, each with its own name and a repotting, then deleted whole.
  void cascadeDelete() {
    // The plants are named "d" followed by the family key, the 'd%' names that the half-stored
    // check expects to have their own synonym.
    const Place p = findOrAddPlace(data_, next("D"));
    if (!p.sg) return;
    for (const char* suffix : {"a", "b"}) {
      const int id = sheet_.storePlant(p.fam, p.gen, p.sg, "d" + QString::number(p.fam) + suffix);
      // A failure here returns before any ack, leaving the partial family unacknowledged.
      if (!id || !sheet_.repot(id, someDate())) return;
    }
    // The family is acknowledged whole before the delete starts, so a kill during DeleteFamille is
    // judged as "whole or gone".
    ack(QStringLiteral("ack family %1").arg(p.fam));
    if (data_.DeleteFamille(p.fam)) ack(QStringLiteral("ack deleted %1").arg(p.fam));
  }

  TData& data_;
  Sheet sheet_;
  QString workDir_;
  QRandomGenerator rng_;
  QString tag_;
  Place home_;
  int model_ = 0;
  int n_ = 0;
  QList<int> plants_;
};

}  // namespace

void runOperations(TData& data, TestServices& ts, const QString& workDir, quint32 seed, const QString& tag,
                   int count) {
  Loop loop(data, ts, workDir, seed, tag);
  if (!loop.prepare()) {
    ack("error preparing: " + ts.dialogs.texts().join(" | ") + ' ' + data.lastError());
    return;
  }
  ack("ready");
  // A count of zero or less runs until the process is killed.
  for (int i = 0; count <= 0 || i < count; ++i) {
    loop.step();
    // An operation refused on the way is no fault of the kills, but it is counted.
    if (!ts.dialogs.calls.isEmpty()) {
      ack("error " + ts.dialogs.texts().join(" | ").simplified());
      ts.dialogs.clear();
    }
  }
}

}  // namespace vd::test
