#pragma once
// Synonyms of a plant: the list query, adding one (creating its genus or subgenus in the plant's
// family when needed) and deleting one.
#include <QString>

class TData;

namespace vd {

class DialogService;

// The synonyms of :idplante without the plant's own current name; `Nom` reads
// genus species [variety] ( subgenus ).
QString synonymSql();
// A typed genus or subgenus name: letters only, the first in upper case, the rest in lower case.
QString genusName(const QString& typed);

struct SynonymRequest {
  int idfamille = 0;
  int idplante = 0;
  QString genre, sgenre, esp, var;
};

enum class SynonymOutcome { Added, StayOpen, Failed };

SynonymOutcome addSynonym(TData& data, DialogService& dialogs, const SynonymRequest& r);
// Asks, then deletes; true when the row was deleted.
bool deleteSynonym(TData& data, DialogService& dialogs, int idsynonyme, const QString& nom);

}  // namespace vd
