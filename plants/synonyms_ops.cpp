#include "synonyms_ops.h"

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
  int idgenre = data.GetIdGenre(r.idfamille, r.genre);
  int idsgenre = idgenre > 0 ? data.GetIdSGenre(r.idfamille, idgenre, r.sgenre) : 0;
  if (idgenre <= 0 || idsgenre <= 0) {
    if (!confirm(dialogs, QStringLiteral("Souhaitez-vous créer ce genre/sous-genre ?"), mbYes))
      return SynonymOutcome::StayOpen;
    if (idgenre <= 0) idgenre = data.AjoutGenre(r.idfamille, r.genre);
    if (idgenre > 0 && idsgenre <= 0) idsgenre = data.AjoutSGenre(r.idfamille, idgenre, r.sgenre);
  }
  if (idgenre <= 0 || idsgenre <= 0) {
    dialogs.notice(QStringLiteral("Erreur lors de la création du synonyme"));
    return SynonymOutcome::Failed;
  }
  data.AjoutSynonyme(r.idfamille, idgenre, idsgenre, r.idplante, r.esp, r.var, false);
  return SynonymOutcome::Added;
}

bool deleteSynonym(TData& data, DialogService& dialogs, int idsynonyme, const QString& nom) {
  if (idsynonyme <= 0) return false;
  if (!confirm(dialogs, QStringLiteral("Confirmez-vous la suppression du synonyme :\r\n") + nom)) return false;
  return data.DeleteSynonyme(idsynonyme);
}

}  // namespace vd
