#pragma once
// The printed agenda of one week: the month event of the Monday's month, then the events of
// each day from Monday to Sunday under one date heading per day.
#include <QDate>
#include <QImage>
#include <QObject>

#include "reportengine.h"

namespace vd {
struct AppContext;
class Query;
}  // namespace vd

class TfImpAgenda : public QObject {
  Q_OBJECT
 public:
  explicit TfImpAgenda(vd::AppContext& ctx, QObject* parent = nullptr);

  // Report period and title, set by the options dialog.
  QDate debut, fin;
  QString title;
  QImage QRLogo;

  vd::Query *qCalendrier = nullptr, *qCalendrier_mois = nullptr;

  void fImp_agendaBeforePrint();
  vd::report::Document build();
  void Preview(QWidget* parent = nullptr);

 private:
  void ChildBand3BeforePrint(vd::report::Report& r);
  void QRBand1BeforePrint(vd::report::Report& r, int row);

  vd::AppContext& ctx_;
  QDate previousDate_;
};
