#pragma once
// The events of one day, or the month events of one month: every event can be read, tasks can
// be added, changed and deleted. Shown modally by the month calendar for one call.
#include <QDate>
#include <QDialog>

#include "datagrid.h"

class QLineEdit;
class QPlainTextEdit;
class QToolButton;

namespace vd {
struct AppContext;
class DataSet;
class DateEdit;
class Query;
}  // namespace vd

class TfCalendar_jour : public QDialog {
  Q_OBJECT
 public:
  explicit TfCalendar_jour(vd::AppContext& ctx, QWidget* parent = nullptr);
  ~TfCalendar_jour() override;

  // Each shows the dialog modally and tells whether anything was saved or deleted.
  bool ShowJournee(const QDate& day);
  bool ShowMois(int year, int month);
  bool changed() const { return changed_; }

  void bNewClick();
  void bSaveClick();
  void bCancelClick();
  void bSupClick();
  // Which row may be changed: only tasks.
  void qCalendrierAfterScroll();

  vd::DataGrid* lResult = nullptr;
  QWidget *pDate = nullptr, *Panel2 = nullptr;
  vd::DateEdit* cDat = nullptr;
  QLineEdit* cTitre = nullptr;
  QPlainTextEdit* cObs = nullptr;
  QToolButton *bNew = nullptr, *bCancel = nullptr, *bSave = nullptr, *bSup = nullptr;
  vd::Query* qCalendrier = nullptr;

 protected:
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  void buildLayout();
  QWidget* buildToolbar();
  QWidget* buildRecordPanel();
  void alignDate();
  void setGridColumns();
  void bindFields();
  void openEvents(const QString& sql, const QString& caption);
  void qCalendrierAfterEdit();
  void qCalendrierBeforePost(vd::DataSet& q);
  void qCalendrierAfterPost();
  bool FormKeyDown(QKeyEvent* k);

  vd::AppContext& ctx_;
  QDate day_;
  int year_ = 0, month_ = 0;
  bool changed_ = false;
};
