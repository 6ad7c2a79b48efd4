/*
 * Holds the data-side steps behind the synonym list and dialog: the list query, tidying a typed
 * genus name, and the add and delete operations, which report through the dialog service and an
 * outcome the caller acts on.
 */
#include "synonyms_ops.h"

#include "namefields.h"
#include "services.h"
#include "tdata.h"

namespace vd {

QString synonymSql() {
  // Table names in lower case: on this platform the server compares them by case.
  return QStringLiteral(
      "SELECT genre.LIB_GENR,sousgenre.LIB_SG,synonyme.IDSYNONYME,synonyme.ESP,synonyme.VAR,\n"
      "CONCAT_WS(\" \",genre.LIB_GENR,synonyme.ESP,synonyme.VAR,\"(\",sousgenre.LIB_SG,\")\") as Nom\n"
      "FROM synonyme,genre,sousgenre\n"
      "WHERE synonyme.IDPLANTE =  :idplante\n"
      "AND synonyme.ACT <> 1\n"
      "AND synonyme.IDGENRE=genre.IDGENRE\n"
      "AND synonyme.IDSGENRE=sousgenre.IDSGENRE");
}

QString genusName(const QString& typed) {
  QString letters;
  for (const QChar c : typed)
    if (c.isLetter()) letters += c;
  if (letters.isEmpty()) return letters;
  return letters.left(1).toUpper() + letters.mid(1).toLower();
}

SynonymOutcome addSynonym(TData& data, DialogService& dialogs, const SynonymRequest& r) {
  if (r.genre.trimmed().isEmpty() || r.sgenre.trimmed().isEmpty() || r.esp.trimmed().isEmpty()) {
    dialogs.notice(QStringLiteral("Genre, sous-genre et espèce obligatoires."));
    return SynonymOutcome::StayOpen;
  }
  const Place place = findOrCreatePlace(data, dialogs, r.idfamille, r.genre, r.sgenre);
  // A refused creation keeps the dialog open for another choice; a place that is neither refused
  // nor valid fails the whole request.
  if (place.refused) return SynonymOutcome::StayOpen;
  if (!place.valid()) {
    dialogs.notice(QStringLiteral("Erreur lors de la création du synonyme"));
    return SynonymOutcome::Failed;
  }
  data.AjoutSynonyme(r.idfamille, place.idgenre, place.idsgenre, r.idplante, r.esp, r.var, false);
  return SynonymOutcome::Added;
}

bool deleteSynonym(TData& data, DialogService& dialogs, int idsynonyme, const QString& nom) {
  // A key that is not positive returns false before any question is asked.
  if (idsynonyme <= 0) return false;
  if (!confirm(dialogs, QStringLiteral("Confirmez-vous la suppression du synonyme :\r\n") + nom)) return false;
  return data.DeleteSynonyme(idsynonyme);
}

}  // namespace vd
