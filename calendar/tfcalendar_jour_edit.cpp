// The event editor's handlers: opening a day or a month, the row rule, new, save, cancel,
// delete and the keys.
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QToolButton>

#include "calendarrules.h"
#include "dateedit.h"
#include "eventeditor.h"
#include "fctdiv.h"
#include "query.h"
#include "services.h"
#include "shell.h"
#include "tdata.h"
#include "tfcalendar_jour.h"

using namespace vd::calendar;

namespace {

struct WaitCursor {
  WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

}  // namespace

void TfCalendar_jour::openEvents(const QString& sql, const QString& caption) {
  {
    // The wait cursor covers only the query's open and is restored before the title and the row
    // rule.
    WaitCursor wait;
    qCalendrier->setSql(sql);
    qCalendrier->open();
  }
  setWindowTitle(caption);
  qCalendrierAfterScroll();
}

bool TfCalendar_jour::ShowJournee(const QDate& day) {
  // The query is closed before its parameters change, then reopened by openEvents.
  qCalendrier->close();
  qCalendrier->setParam("dat", day);
  openEvents(dayOfEventsSql(), "Détail de la journée du " + QLocale().toString(day, QLocale::ShortFormat));
  // bNewClick gives new events this day. After ShowMois, day_ stays invalid and new events get a
  // null date.
  day_ = day;
  pDate->show();
  ctx_.services->dialogs->execDialog(this);
  return changed_;
}

bool TfCalendar_jour::ShowMois(int year, int month) {
  qCalendrier->close();
  qCalendrier->setParam("annee", year);
  qCalendrier->setParam("mois", month);
  openEvents(monthEventsSql(), "Détail du mois : " + vd::NomMois(month) + " " + QString::number(year));
  year_ = year;
  month_ = month;
  // A hidden date panel marks the month view; qCalendrierBeforePost reads it as dayView.
  pDate->hide();
  ctx_.services->dialogs->execDialog(this);
  return changed_;
}

void TfCalendar_jour::qCalendrierAfterScroll() {
  const RowControls c = rowControls(*qCalendrier);
  Panel2->setEnabled(c.panel);
  // sup and save are optional: when unset, the button keeps its current state.
  if (c.sup) bSup->setEnabled(*c.sup);
  if (c.save) bSave->setEnabled(*c.save);
}

void TfCalendar_jour::qCalendrierAfterEdit() {
  bCancel->setEnabled(true);
  bSave->setEnabled(true);
  bNew->setEnabled(false);
  bSup->setEnabled(false);
}

void TfCalendar_jour::bNewClick() {
  // If insert fails, nothing is set and the toolbar keeps its state.
  if (!qCalendrier->insert()) return;
  qCalendrier->setValue("dat", day_.isValid() ? QVariant(day_) : QVariant());
  qCalendrier->setValue("typ", KindTask);
  cDat->setReadOnly(true);  // a new event stays on the day shown
  bNew->setEnabled(false);
  Panel2->setEnabled(true);
  cTitre->setFocus();
}

void TfCalendar_jour::qCalendrierBeforePost(vd::DataSet& q) {
  const bool dayView = !pDate->isHidden();
  // The checks use the editors' current values, not the row's, so they see what is typed before it
  // is posted.
  switch (missingField(dayView, cDat->value().toDate(), cTitre->text())) {
    case MissingField::Date:
      vd::errorBox(*ctx_.services->dialogs, "Date obligatoire");
      cDat->setFocus();
      // Throwing vd::Abort from the hook stops the save and leaves the focus on the missing field.
      throw vd::Abort();
    case MissingField::Title:
      vd::errorBox(*ctx_.services->dialogs, "Titre obligatoire");
      cTitre->setFocus();
      throw vd::Abort();
    case MissingField::None: break;
  }
  // completeEvent fills in the remaining fields from the view, the shown month and the current
  // time.
  completeEvent(q, dayView, year_, month_, ctx_.services->clock->now());
  changed_ = true;
}

void TfCalendar_jour::qCalendrierAfterPost() {
  // A day event moved to another day leaves the list.
  qCalendrier->refresh();
  bCancel->setEnabled(false);
  bSave->setEnabled(false);
  cDat->setReadOnly(false);
}

void TfCalendar_jour::bSaveClick() {
  try {
    // If post returns false, the row stays in edit and the buttons keep their state.
    if (!qCalendrier->post()) return;
  } catch (const vd::DbError& e) {
    ctx_.services->dialogs->defaultErrorBox(e.message());
    return;
  }
  bNew->setEnabled(true);
  qCalendrierAfterScroll();
}

void TfCalendar_jour::bCancelClick() {
  qCalendrier->cancel();
  bNew->setEnabled(true);
  bSave->setEnabled(false);
  bCancel->setEnabled(false);
  cDat->setReadOnly(false);
  qCalendrierAfterScroll();
}

void TfCalendar_jour::bSupClick() {
  if (!vd::confirm(*ctx_.services->dialogs,
                   "Cette opération supprimera définitivement toutes les informations concernant cet évènement, "
                   "confirmez-vous  ?"))
    return;
  // The row is deleted by id through the data layer rather than the query; only on success is the
  // list refreshed and a change reported.
  if (ctx_.data->DeleteCalendar(qCalendrier->value("idcalendrier").toInt())) {
    qCalendrier->refresh();
    changed_ = true;
  }
}

bool TfCalendar_jour::FormKeyDown(QKeyEvent* k) {
  // The keypad flag is masked so keypad Insert and Delete work like the main keys.
  const Qt::KeyboardModifiers mods = k->modifiers() & ~Qt::KeypadModifier;
  if (mods == Qt::NoModifier) {
    switch (k->key()) {
      case Qt::Key_F8:
        if (bSave->isEnabled()) bSaveClick();
        return true;
      case Qt::Key_Escape:
        // Escape drops a pending edit only when one is unsaved, then always closes the dialog;
        // earlier saves stay reported through changed_.
        if (bSave->isEnabled()) bCancelClick();
        reject();
        return true;
      case Qt::Key_Insert:
        if (bNew->isEnabled()) bNewClick();
        return true;
      default: return false;
    }
  }
  if (mods == Qt::ControlModifier && k->key() == Qt::Key_Delete) {
    if (bSup->isEnabled()) bSupClick();
    return true;
  }
  return false;
}

bool TfCalendar_jour::eventFilter(QObject* o, QEvent* e) {
  // Handled keys are consumed before the focused control sees them.
  if (e->type() == QEvent::KeyPress && FormKeyDown(static_cast<QKeyEvent*>(e))) return true;
  return QDialog::eventFilter(o, e);
}
