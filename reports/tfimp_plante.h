#pragma once
// The printed plant sheet: name and classification, acquisition, sizes, culture needs, remarks,
// synonyms, one picture and, as chosen, the flowerings, repottings and other events.
#include <QImage>
#include <QObject>

#include "reportengine.h"

namespace vd {
struct AppContext;
class Query;
}  // namespace vd

class TfImp_Plante : public QObject {
  Q_OBJECT
 public:
  explicit TfImp_Plante(vd::AppContext& ctx, QObject* parent = nullptr);

  // Handed over by the dialog before printing.
  int idplante = 0;
  int nbImage = 0;  // order number of the picture to print, 0 = none
  bool cFlor = true, cRempot = true, cHisto = true;
  QImage QRLogo;  // the application logo unless the chosen picture replaces it

  vd::Query *qPlante = nullptr, *qSynonyme = nullptr, *qImage = nullptr;
  vd::Query *qFlorais = nullptr, *qRempot = nullptr, *qHisto = nullptr;

  // Opens the queries and fills the computed texts.
  void QuickRepBeforePrint();
  // The laid-out sheet (runs QuickRepBeforePrint).
  vd::report::Document build();
  // Shows the sheet in the preview window; returns when the window is closed.
  void Preview(QWidget* parent = nullptr);

  QString QRTitre, QRRepos, QRRempot, QRPrix, QRTPlante, QRTFleur;

 private:
  void QRBand2BeforePrint();
  void addDetail(vd::report::Report& r) const;
  void addCulture(vd::report::Report& r) const;
  void addSynonyms(vd::report::Report& r) const;
  void addTable(vd::report::Report& r, vd::Query* q, const QString& heading, const QStringList& titles,
                const QStringList& fields, const QList<double>& widths) const;
  QString text(const QString& field) const;

  vd::AppContext& ctx_;
};

// The SQL of the one plant's sheet, culture labels included.
QString plantSheetSql();
