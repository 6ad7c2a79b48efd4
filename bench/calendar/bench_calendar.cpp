// Measures the month calendar with N day events in the displayed month (and N in the next):
//   - opening the window (both queries read, 42 cells laid out);
//   - picking another day of the month (cells redrawn from the loaded rows, nothing read);
//   - picking a day of the next month (both queries read again).
// Usage: bench_calendar [events per month ...] [runs]   (default: 30 300 3000, 5 runs)
#include <QApplication>
#include <QCalendarWidget>
#include <QElapsedTimer>
#include <QTextStream>
#include <algorithm>

#include "shell.h"
#include "tdata.h"
#include "testservices.h"
#include "../support/measure.h"
#include "tfcalendar.h"

namespace {

using bench::median;
using bench::timeMs;

void generate(vd::Connection& db, const QDate& month, int events) {
  db.execText("delete from calendrier");
  db.startTransaction();
  for (const QDate& m : {month, month.addMonths(1)})
    for (int i = 0; i < events; ++i) {
      const QDate day(m.year(), m.month(), 1 + i % m.daysInMonth());
      db.exec("insert into calendrier (ev_mois, dat, annee, mois, typ, titre) values (0, :d, :a, :m, :t, :ti)",
              {{"d", day}, {"a", day.year()}, {"m", day.month()}, {"t", 1 + i % 3},
               {"ti", QString("Évènement %1").arg(i)}});
    }
  db.commit();
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QList<int> sizes;
  int runs = 5;
  for (int i = 1; i < argc; ++i) sizes << QString(argv[i]).toInt();
  if (sizes.size() > 1) runs = sizes.takeLast();
  if (sizes.isEmpty()) sizes = {30, 300, 3000};

  vd::test::TempProgramDir dir;
  vd::test::TestServices ts;
  vd::Settings settings;
  settings.DirAppli = dir.path();
  settings.DirData = "data/";
  TData data(settings, ts.services);
  data.Connect();
  vd::Navigation nav;
  vd::AppContext ctx{&settings, &ts.services, &data, nullptr, &nav};
  const QDate today = ts.clock.today();

  QTextStream out(stdout);
  out << "events/month  open(ms)  pick day(ms)  next month(ms)  statements(pick/next)\n";
  for (int events : sizes) {
    generate(data.connection(), today, events);
    QList<double> open, pick, next;
    quint64 pickStatements = 0, nextStatements = 0;
    for (int r = 0; r < runs; ++r) {
      TfCalendar* w = nullptr;
      open << timeMs([&] { w = new TfCalendar(ctx); });
      w->resize(1280, 800);
      w->show();
      const quint64 before = data.connection().statementCount();
      pick << timeMs([&] { w->Calendar1->setSelectedDate(today.addDays(today.day() < 20 ? 5 : -5)); });
      const quint64 afterPick = data.connection().statementCount();
      next << timeMs([&] { w->Calendar1->setSelectedDate(today.addMonths(1)); });
      pickStatements = afterPick - before;
      nextStatements = data.connection().statementCount() - afterPick;
      delete w;
    }
    out << QString("%1  %2  %3  %4  %5/%6\n")
               .arg(events, 12)
               .arg(median(open), 8, 'f', 1)
               .arg(median(pick), 12, 'f', 1)
               .arg(median(next), 14, 'f', 1)
               .arg(pickStatements)
               .arg(nextStatements);
    out.flush();
  }
  return 0;
}
