/*
 * Builds the SQL and client filters of the plant sheet's data sets and links them into a
 * master-detail chain: family, genus, subgenus and plant, then the plant's synonyms, pictures,
 * repottings, history and flowerings. Each of the three upper levels carries an nbfiche column
 * that counts its plants under the list choice, and it can drop rows whose count is zero.
 * applyFilters rewrites those three statements and the plant filter, and openAll opens the masters
 * before their details.
 */
#include "plantqueries.h"

#include "connection.h"

namespace vd {

namespace {

// SQL suffix that narrows the plant count by stk: 1 for plants in the collection, 0 for plants
// gone out, nothing for every plant.
QString plantCondition(ListeChoix choix) {
  switch (choix) {
    case ListeChoix::DansCollection: return QStringLiteral(" and plante.stk=1");
    case ListeChoix::Sorties: return QStringLiteral(" and plante.stk=0");
    case ListeChoix::Toutes: break;
  }
  return {};
}

}  // namespace

// For Genre, DansCollection and showEmpty false this gives: select *,(select count(*) from plante
// where plante.idgenre=genre.idgenre and plante.stk=1) as nbfiche from genre where idfamille =
// :idfamille and (the same count)>0. Famille has no parameter, so with showEmpty true it has no
// where clause. The plant level ignores choix and showEmpty, and its choice goes through
// plantFilter instead.
QString treeLevelSql(TreeLevel level, ListeChoix choix, bool showEmpty) {
  QString table, key, param;
  switch (level) {
    case TreeLevel::Famille: table = "famille"; key = "idfamille"; break;
    case TreeLevel::Genre: table = "genre"; key = "idgenre"; param = "idfamille"; break;
    case TreeLevel::SGenre: table = "sousgenre"; key = "idsgenre"; param = "idgenre"; break;
    case TreeLevel::Plante: return QStringLiteral("select * from plante where plante.idsgenre = :idsgenre");
  }
  const QString count = QStringLiteral("(select count(*) from plante where plante.%1=%2.%1%3)")
                            .arg(key, table, plantCondition(choix));
  QStringList conditions;
  if (!param.isEmpty()) conditions << QStringLiteral("%1 = :%1").arg(param);
  if (!showEmpty) conditions << count + ">0";
  QString sql = QStringLiteral("select *,%1 as nbfiche from %2").arg(count, table);
  if (!conditions.isEmpty()) sql += " where " + conditions.join(" and ");
  return sql;
}

// Tests STK as a boolean; Toutes returns an empty expression.
QString plantFilter(ListeChoix choix) {
  switch (choix) {
    case ListeChoix::DansCollection: return QStringLiteral("STK = True");
    case ListeChoix::Sorties: return QStringLiteral("STK = False");
    case ListeChoix::Toutes: break;
  }
  return {};
}

PlantQueries::PlantQueries(Connection& c)
    : qFamille(c), qGenre(c), qSGenre(c), qPlante(c), qProduct(c), qLibCult(c),
      qSynonyme(c), qImage(c), qRempot(c), qHisto(c), qFloraison(c) {
  qFamille.setObjectName("qFamille");
  qGenre.setObjectName("qGenre");
  qSGenre.setObjectName("qSGenre");
  qPlante.setObjectName("qPlante");
  qProduct.setObjectName("qProduct");
  qLibCult.setObjectName("qLibCult");
  qSynonyme.setObjectName("qSynonyme");
  qImage.setObjectName("qImage");
  qRempot.setObjectName("qRempot");
  qHisto.setObjectName("qHisto");
  qFloraison.setObjectName("qFloraison");

  // Starts with every plant listed and every empty level shown, the same statements applyFilters
  // rebuilds when the sheet's choices change.
  applyFilters(ListeChoix::Toutes, true, true, true);
  qFamille.setAutoEdit(false);
  qGenre.setAutoEdit(false);
  qSGenre.setAutoEdit(false);
  qFamille.setIndexFieldNames("lib_fam");
  qGenre.setIndexFieldNames("lib_genr");
  qSGenre.setIndexFieldNames("lib_sg");
  qGenre.setMaster(&qFamille);
  qSGenre.setMaster(&qGenre);

  // This statement does not change with the list choice; its :idsgenre parameter names the key of
  // its master qSGenre.
  qPlante.setSql(treeLevelSql(TreeLevel::Plante, ListeChoix::Toutes, true));
  qPlante.setMaster(&qSGenre);
  qPlante.setIndexFieldNames("esp;var");

  qProduct.setSql("select * from product");
  qProduct.setIndexFieldNames("nom");
  qLibCult.setSql("select * from libculture");
  qLibCult.setIndexFieldNames("cat;libcult");
  qLibCult.setFilter(QString());
  qLibCult.setFiltered(true);

  // Table names in lower case: the server compares them by case on this platform.
  qSynonyme.setSql(
      "SELECT genre.LIB_GENR,sousgenre.LIB_SG,synonyme.IDSYNONYME,synonyme.ESP,synonyme.VAR,"
      "CONCAT_WS(\" \",genre.LIB_GENR,synonyme.ESP,synonyme.VAR,\"(\",sousgenre.LIB_SG,\")\") as Nom "
      "FROM synonyme,genre,sousgenre "
      "WHERE synonyme.IDPLANTE =  :idplante "
      "AND synonyme.ACT <> 1 "
      "AND synonyme.IDGENRE=genre.IDGENRE "
      "AND synonyme.IDSGENRE=sousgenre.IDSGENRE");
  qSynonyme.setUpdatingTable("synonyme");
  qSynonyme.setIndexFieldNames("nom");
  qImage.setSql("select * from image where image.idplante = :idplante order by ordre");
  qRempot.setSql("select * from rempotage where idplante = :idplante order by drempot DESC");
  qHisto.setSql("select * from histo where idplante = :idplante order by dhisto DESC");
  // Both counts include their first and last day: a scape seen on the 1st and flowers opening on
  // the 10th give nbjourhampe = 9 + 1 = 10.
  qFloraison.setSql(
      "select *, DATEDIFF(ddeb,dhampe)+1 as nbjourhampe, DATEDIFF(dfin,ddeb)+1 as nbjour from floraison "
      "where idplante = :idplante order by dhampe DESC, ddeb DESC");
  // The five plant details follow qPlante, and each selects its rows by the :idplante parameter.
  for (Query* q : {&qSynonyme, &qImage, &qRempot, &qHisto, &qFloraison}) q->setMaster(&qPlante);
}

PlantQueries::~PlantQueries() = default;

void PlantQueries::applyFilters(ListeChoix choix, bool famVides, bool genrVides, bool sgVides) {
  qFamille.setSql(treeLevelSql(TreeLevel::Famille, choix, famVides));
  qGenre.setSql(treeLevelSql(TreeLevel::Genre, choix, genrVides));
  qSGenre.setSql(treeLevelSql(TreeLevel::SGenre, choix, sgVides));
  qPlante.setFilter(plantFilter(choix));
  qPlante.setFiltered(true);
}

// The levels and the plant open before the details that hang on them; the two lookup sets open
// last.
void PlantQueries::openAll() {
  for (Query* q : {&qFamille, &qGenre, &qSGenre, &qPlante, &qRempot, &qFloraison, &qSynonyme, &qHisto, &qImage,
                   &qLibCult, &qProduct})
    q->open();
}

}  // namespace vd
