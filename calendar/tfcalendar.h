#pragma once
// The month calendar: a grid of day cells listing each day's events, the list of the month's
// own events beside it, and the legend of the colours.
#include <QDate>
#include <QWidget>
#include <functional>

#include "calendardata.h"
#include "daygrid.h"
#include "eventbox.h"
#include "monthpicker.h"

class QToolButton;

namespace vd {
struct AppContext;
class Query;
}  // namespace vd

class TfCalendar : public QWidget {
  Q_OBJECT
 public:
  explicit TfCalendar(vd::AppContext& ctx, QWidget* parent = nullptr);
  ~TfCalendar() override;

  // Printing of the agenda of the week holding `day`; the print button stays disabled until a
  // printer is registered.
  using AgendaPrinter = std::function<void(vd::AppContext& ctx, const QDate& day, QWidget* parent)>;
  static void setAgendaPrinter(AgendaPrinter printer);

  void AffichCalendrier();
  void AffichMois();
  void Calendar1Click();
  // The day editor for the day of cell `cell` (1..42); the month editor for the month shown.
  void j1DblClick(int cell);
  void cMoisDblClick();
  void bImpClick();
  void bexitClick();

  vd::calendar::MonthPicker* Calendar1 = nullptr;
  vd::calendar::EventBox* cMois = nullptr;
  vd::calendar::DayGrid* pAgMois = nullptr;
  QToolButton *bImp = nullptr, *bexit = nullptr;
  vd::Query *qCalendrier = nullptr, *qCalendrier_mois = nullptr;

 protected:
  bool eventFilter(QObject* o, QEvent* e) override;
  void showEvent(QShowEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void closeEvent(QCloseEvent* e) override;

 private:
  void buildLayout();
  QWidget* buildHeader();
  QWidget* buildMonthSide();
  QWidget* buildLegend();
  void styleDayGrid();
  void AffichJournee(int cell, const QList<vd::calendar::EventLine>& lines);
  void showCell(int cell, const QDate& day, const QDate& picked, const QList<vd::calendar::EventLine>& lines);
  void followPage(int year, int month);
  QDate today() const;

  vd::AppContext& ctx_;
  QWidget* header_ = nullptr;
  vd::calendar::LoadedPeriod period_;
  // Today's month waits for the window to show: its rows are read meanwhile.
  bool firstMonthPending_ = false;
};
