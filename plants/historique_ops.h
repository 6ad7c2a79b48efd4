#pragma once
// Repottings, events and flowerings of a plant: their checks before posting, their storing
// together with the matching calendar entries, and their deletion. No widget here, so the
// rules run the same from the grids and from tests.
#include <QDate>
#include <QObject>
#include <QString>
#include <functional>
#include <utility>

class TData;

namespace vd {

class DataSet;
struct Services;

// What the dated records need of the plant shown by the sheet.
struct PlantInfo {
  int idplante = 0;
  QString title;      // calendar title, see plantTitle()
  int intrempot = 0;  // months between two repottings, 0 = none
};

// Genus, species, the variety when there is one, and "(n)" glued to the name from copy 2 on.
QString plantTitle(const QString& genre, const QString& esp, const QString& var, int numpl);
// Year and month `months` calendar months after the month of `d`; the day plays no part.
std::pair<int, int> monthAfter(const QDate& d, int months);
QString reminderText(const QDate& drempot);
// A date field counts as empty when null, zero or invalid.
bool emptyDate(const QVariant& v);
// Duration of a flowering leg, both days counted; 0 when a date is missing.
int daysBetween(const QDate& from, const QDate& to);

class DatedRecords : public QObject {
  Q_OBJECT
 public:
  // Installs the before/after handlers on the three data sets (their owner keeps them alive).
  DatedRecords(TData& data, Services& services, DataSet& qRempot, DataSet& qHisto, DataSet& qFloraison,
               std::function<PlantInfo()> plant, QObject* parent = nullptr);

  // "&Supprimer" of each grid: after confirmation, the calendar entries go first, then the row.
  bool SupprimeRempot();
  bool SupprimeHisto();
  bool SupprimeFloraison();

  bool innerPost() const { return innerPost_; }

 private:
  void qRempotBeforePost(DataSet& ds);
  void qHistoBeforePost(DataSet& ds);
  void qFloraisonBeforePost(DataSet& ds);
  void EnregRempot(DataSet& ds);
  void EnregHisto(DataSet& ds);
  // Stores the row and runs `calendar` in one transaction; the error's text on failure.
  bool storeWithCalendar(DataSet& ds, const std::function<void(bool edited)>& calendar);
  bool deleteWithCalendar(DataSet& ds, const QString& idField, int typ);

  TData& data_;
  Services& services_;
  DataSet& qRempot_;
  DataSet& qHisto_;
  DataSet& qFloraison_;
  std::function<PlantInfo()> plant_;
  QDate oldRempot_, oldHisto_;
  bool innerPost_ = false;
};

}  // namespace vd
