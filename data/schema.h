#pragma once
// The database of a new data directory: schema 1.6, its seed rows, and the demonstration collection.
#include <QString>
#include <QStringList>

namespace vd {
class Connection;
}

namespace vd::schema {

inline constexpr const char* DatabaseName = "plantes";

// Statements of the schema and its seed rows, in order.
QStringList creationStatements();
QStringList demoStatements();

// On the current database; the first error is raised.
void createTables(Connection& connection);
void addDemoCollection(Connection& connection);
void dropDatabase(Connection& connection);

}  // namespace vd::schema
