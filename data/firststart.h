#pragma once
// A database is created at the first start on a data directory. Until it has
// reached the data files, a kill would leave a directory the server cannot open
// again, so the directory carries a marker for that time; a start that finds
// the marker undoes what the killed one began and creates the database again.
// Nothing of the user's exists yet at that point.
#include <QString>
#include <QStringList>

namespace vd {

class Connection;

// True when the server has made its files in the directory (a system
// tablespace).
bool hasServerFiles(const QString& dataDir);

class CreationMarker {
 public:
  explicit CreationMarker(const QString& dataDir);

  bool present() const;
  // Written before the creation begins; lists what the directory holds now, and
  // whether the server's files are among it.
  void write() const;
  void remove() const;

  // After a creation that was interrupted: when the server's files were new,
  // every entry the marker does not list goes with the marker (true is
  // answered, nothing remains to undo); when they existed, the marker stays and
  // the caller drops the half-made database.
  bool undoNewServerFiles() const;

 private:
  QString dir_;
  QString path_;
};

// Writes every changed page of the buffer pool to the data files and waits
// until none is left.
void flushToDataFiles(Connection& connection);

}  // namespace vd
