// The month calendar with N day events in the displayed month (and N in the next), against the
// bare cost of its two SELECTs (day events, month events) through the C API:
//   - opening the window on the month, maximised in the child-window area of a main window as
//     the program opens it (both queries read, every day's text built, the window painted);
//   - going to the next month (both queries read again, the cells refilled);
//   - picking another day of the month (cells refilled from the loaded rows, nothing read).
// Usage: bench_calendar [events per month ...] [runs]   (default: 300 3000 10000, 5 runs)
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>

#include "application.h"
#include "baredb.h"
#include "benchsupport.h"
#include "benchprogram.h"
#include "calendarrules.h"
#include "tfcalendar.h"

using namespace vd::bench;

namespace {

// Rows go in batches of 500 to keep the generation short; the measured part is the reading.
void generate(vd::Connection& db, const QDate& month, int events) {
  db.execText("delete from calendrier");
  db.startTransaction();
  QStringList values;
  for (const QDate& m : {month, month.addMonths(1)}) {
    for (int i = 0; i < events; ++i) {
      const QDate day(m.year(), m.month(), 1 + i % m.daysInMonth());
      values << QString("(0,'%1',%2,%3,%4,'%5','Évènement %6')")
                    .arg(day.toString(Qt::ISODate))
                    .arg(day.year())
                    .arg(day.month())
                    .arg(1 + i % 3)
                    .arg(QString("%1:%2").arg(8 + i % 10, 2, 10, QChar('0')).arg(i % 60, 2, 10, QChar('0')))
                    .arg(i);
      if (values.size() == 500 || i == events - 1) {
        db.execText("insert into calendrier (ev_mois, dat, annee, mois, typ, heure, titre) values " + values.join(','));
        values.clear();
      }
    }
    // The month's own events: a tenth of the day events.
    QStringList tasks;
    for (int i = 0; i < std::max(1, events / 10); ++i)
      tasks << QString("(1,'%1',%2,%3,3,'Tâche %4')").arg(m.toString(Qt::ISODate)).arg(m.year()).arg(m.month()).arg(i);
    db.execText("insert into calendrier (ev_mois, dat, annee, mois, typ, titre) values " + tasks.join(','));
  }
  db.commit();
}

QByteArray literalSql(QString sql, const QList<std::pair<QString, QString>>& values) {
  for (const auto& [name, literal] : values) sql.replace(":" + name, literal);
  return sql.toUtf8();
}

// The window's two statements for the month of `day`, with their values written in.
double bareMonth(BareDb& bare, const QDate& day, qint64& sink) {
  const QDate first(day.year(), day.month(), 1);
  const QDate last = first.addDays(first.daysInMonth() - 1);
  const QByteArray days = literalSql(vd::calendar::monthViewDaysSql(), {{"debut", "'" + first.toString(Qt::ISODate) + "'"},
                                                                     {"fin", "'" + last.toString(Qt::ISODate) + "'"}});
  const QByteArray months = literalSql(vd::calendar::monthViewMonthSql(),
                                       {{"annee", QString::number(day.year())}, {"mois", QString::number(day.month())}});
  return timeMs([&] { sink += bare.read(days) + bare.read(months); });
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  vd::Application app(argc, argv);  // the program's own, its style included
  const auto [sizes, runs] = sizesFrom(argc, argv, {300, 3000, 10000});

  Program program;
  TData& data = *program.data;
  vd::AppContext& ctx = program.ctx;
  const QDate today = program.ts.clock.today();
  BareDb bare("plantes");
  // The main window's area for child windows, shown once as the program's is.
  QMdiArea area;
  area.resize(1280, 800);
  area.show();
  QApplication::processEvents();
  qint64 sink = 0;

  for (int events : sizes) {
    generate(data.connection(), today, events);
    QList<double> open, openBare, next, nextBare, pick;
    for (int r = 0; r < runs; ++r) {
      TfCalendar* w = nullptr;
      openBare << bareMonth(bare, today, sink);
      QMdiSubWindow* sub = nullptr;
      open << timeMs([&] {
        w = new TfCalendar(ctx);
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        sub = area.addSubWindow(w);
        sub->showMaximized();
        QApplication::processEvents();
      });
      pick << timeMs([&] {
        w->Calendar1->setSelectedDate(today.addDays(today.day() < 20 ? 5 : -5));
        QApplication::processEvents();
      });
      nextBare << bareMonth(bare, today.addMonths(1), sink);
      next << timeMs([&] {
        w->Calendar1->setSelectedDate(today.addMonths(1));
        QApplication::processEvents();
      });
      delete sub;
    }
    printLine(QString("calendar open, %1 events/month").arg(events), open, openBare);
    printLine(QString("calendar next month, %1 events/month").arg(events), next, nextBare);
    QTextStream(stdout) << QString("calendar pick a day of the month, %1 events/month: program %2 ms, nothing read\n")
                               .arg(events)
                               .arg(median(pick), 0, 'f', 1);
  }
  QTextStream(stdout) << "(checksum " << sink << ")\n";
  return 0;
}
