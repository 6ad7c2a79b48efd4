#pragma once
// Pot labels of a list of plants, laid out on a label stock: what each label shows, and the
// printed sheet as a report of the engine (one page band a sheet).
#include <QDate>
#include <QList>
#include <QString>

#include "labellayout.h"
#include "reportengine.h"

namespace vd {
class Connection;
}

namespace vd::labels {

struct Plant {
  int idplante = 0;
  QString genre, esp, var, famille, source;
  int numpl = 0;
  QDate dacq;
};

// What each label shows.
struct Content {
  bool name = true, family = true, number = true, date = false, source = false, qr = true;
  bool outline = false;  // a thin frame on the label's edges, to cut labels out of plain paper
};

struct Options {
  Stock stock;
  int first = 1;   // first free position on the first sheet
  int copies = 1;  // labels per plant
  Content content;
};

// The plants of `ids` in that order; keys that no longer exist are left out.
QList<Plant> readPlants(Connection& db, const QList<int>& ids);

// Why these labels cannot be printed, in the user's words (empty when they can).
QString optionsProblem(const Options& o);

// The label sheets, each plant's labels one after the other.
report::Report labelReport(const QList<Plant>& plants, const Options& o);

}  // namespace vd::labels
