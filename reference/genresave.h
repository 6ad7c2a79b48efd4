#pragma once
// Saving a genus: the row and, for a new genus, the subgenus chosen for it, in one transaction.
#include <QString>
#include <QVariantMap>

class TData;

namespace vd {

class DataSet;

enum class SaveResult { Saved, Abandoned, Failed };

struct SaveOutcome {
  SaveResult result = SaveResult::Saved;
  QString error;  // the text to show when the save failed
};

// Posts `qGenre` inside a transaction; when the row was new and `subgenus` is not empty, adds a
// subgenus of that name under it and the family `idfamille`. Anything failing rolls everything
// back; a new row then stays in insertion with what was typed.
SaveOutcome saveGenre(TData& data, DataSet& qGenre, int idfamille, const QString& subgenus);

}  // namespace vd
