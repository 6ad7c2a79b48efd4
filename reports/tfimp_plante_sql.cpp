// The statement of the printed sheet's plant query.
#include "tfimp_plante.h"

#include <QStringList>

QString plantSheetSql() {
  // Pairs of output alias and plante column. Each of these columns holds an id that is looked up
  // in plantes.libculture, so the sheet gets the label text under the alias that addCulture and
  // addDetail read. For example, column tempa comes out as temp_activ.
  static const std::pair<const char*, const char*> labels[] = {
      {"temp_repos", "tempr"}, {"temp_activ", "tempa"}, {"lum_repos", "lumr"},     {"lum_activ", "luma"},
      {"air_repos", "airr"},   {"air_activ", "aira"},   {"hygro_repos", "hygror"}, {"hygro_activ", "hygroa"},
      {"arros_repos", "arrosr"}, {"arros_activ", "arrosa"}, {"eng_repos", "engr"}, {"eng_activ", "enga"},
      {"support", "support"},  {"empl", "empl"}};
  QStringList sql;
  sql << "SELECT lib_fam,lib_genr,lib_sg,esp,var,parents,numpl,dacq,typ,nom,habit,tplante,tfleur,epflor,parf,repos,"
         "unit_plante,unit_fleur,prix,";
  for (const auto& [name, column] : labels)
    sql << QStringLiteral("(select libcult from plantes.libculture where plante.%1 = libculture.idlibcult) as %2,")
               .arg(column, name);
  // The last label subselect ends with a comma, so the column list carries on here without one.
  // All parts are joined with newlines at the end.
  sql << "intrempot,temp_mini,obspl,obscult"
      << "FROM plante"
      << "LEFT JOIN plantes.famille ON plante.idfamille = famille.idfamille"
      << "LEFT JOIN plantes.genre ON plante.idgenre = genre.idgenre"
      << "LEFT JOIN plantes.sousgenre ON plante.idsgenre = sousgenre.idsgenre"
      << "LEFT JOIN plantes.product ON plante.idprod = product.idprod"
      << "WHERE plante.idplante = :idplante";
  return sql.join("\n");
}
