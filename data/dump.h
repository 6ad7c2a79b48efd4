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

// The statements of a copy, refused (vd::DbError) when it is not one: only the header, table
// definitions in InnoDB without file locations, and plain row inserts are accepted.
QStringList statementsOf(const QByteArray& dump);

// Loads the copy into a scratch database; only when every statement succeeded do its tables
// replace those of `database` in one rename. On any failure `database` is left exactly as it
// was and vd::DbError is raised. The connection ends on `database`.
void restoreDatabase(Connection& c, const QString& database, const QByteArray& dump, const Progress& progress = {});

}  // namespace dump
}  // namespace vd
