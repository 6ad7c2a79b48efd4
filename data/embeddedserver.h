#pragma once
// The server library of the process: started once, stopped when the process ends.
#include <QString>
#include <QStringList>
#include <future>

namespace vd {

// Server options for a data directory (absolute path).
QStringList embeddedServerOptions(const QString& dataDir);

// Starts the embedded server on dataDir, on the database thread, and waits for it. The library
// cannot be started twice in one process, so a second call for another directory throws
// vd::DbError; the same directory is a no-op.
void startEmbeddedServer(const QString& dataDir);
// The same without waiting: the caller goes on while the server starts; the future carries
// the server's refusal.
std::future<void> startEmbeddedServerAsync(const QString& dataDir);

// Readies the library for a connection to a database server only: the embedded part is
// started without a storage engine that writes files, in a private temporary folder.
void startClientLibrary();

bool embeddedServerStarted();

}  // namespace vd
