#pragma once
// A logical copy of a database: every table's definition and rows as SQL, taken inside one
// consistent snapshot while the program runs, and its restore through a scratch database that
// replaces the current one in one atomic rename. The running server's files are never touched.
#include <QByteArray>
#include <QString>
#include <functional>

namespace vd {

class Connection;

namespace dump {

// The first line of every copy; a file without it is not one of ours.
inline constexpr const char* Header = "-- Verdisca : copie de la base de données";

// Called between statements with the fraction done (0..100); returning false stops.
using Progress = std::function<bool(int percent)>;

// The tables of `database` (definitions and rows) as SQL text in UTF-8, in one snapshot.
// Throws vd::DbError. The connection must not be inside a transaction.
QByteArray dumpDatabase(Connection& c, const QString& database);

// The statements of a copy, each rebuilt from its parsed pieces; refused (vd::DbError) when it is
// not one: the header, then only InnoDB table definitions and inserts of literal values.
QStringList statementsOf(const QByteArray& dump);

// Loads the copy into a scratch database and upgrades it from `schemaVersion` as a start would
// (empty: the copy is of the current schema); only when every statement succeeded and the
// scratch database holds every table and column of the current schema do its tables replace
// those of `database`, in one rename. On any failure `database` is left exactly as it was and
// vd::DbError is raised. The connection ends on `database`.
void restoreDatabase(Connection& c, const QString& database, const QByteArray& dump, const Progress& progress = {},
                     const QString& schemaVersion = QString());

}  // namespace dump
}  // namespace vd
