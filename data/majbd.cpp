// Schema upgrade: the steps from each older version to the current one.
#include <QList>

#include "tdata.h"
#include "upgradesteps.h"

namespace {

// One schema version and the statements that bring an older database up to it.
struct Step {
  const char* version;
  QStringList statements;
};

// Each statement is sent exactly as it stands.
const QList<Step>& upgradeSteps() {
  // Steps are listed in ascending version order, and upgradeStepsAfter keeps that order; the list
  // is built once, on the first call.
  static const QList<Step> steps = {
      {"1.1",
       {"ALTER TABLE `plante` MODIFY COLUMN `esp` VARCHAR(80) CHARACTER SET latin1 COLLATE latin1_general_ci NOT NULL;",
        "ALTER TABLE `plante` MODIFY COLUMN `var` VARCHAR(80) CHARACTER SET latin1 COLLATE latin1_general_ci DEFAULT NULL;",
        "ALTER TABLE `plante` MODIFY COLUMN `parents` VARCHAR(80) CHARACTER SET latin1 COLLATE latin1_general_ci DEFAULT NULL;",
        "ALTER TABLE `synonyme` MODIFY COLUMN `esp` VARCHAR(80) CHARACTER SET latin1 COLLATE latin1_general_ci NOT NULL;",
        "ALTER TABLE `synonyme` MODIFY COLUMN `var` VARCHAR(80) CHARACTER SET latin1 COLLATE latin1_general_ci DEFAULT NULL;"}},
      {"1.2",
       {"ALTER TABLE `plante` ADD COLUMN `prix` REAL AFTER `intrempot`;",
        "ALTER TABLE `plante` ADD COLUMN `unit_plante` VARCHAR(3) AFTER `prix`;",
        "ALTER TABLE `plante` ADD COLUMN `unit_fleur` VARCHAR(3) AFTER `unit_plante`;",
        "ALTER TABLE `plante` MODIFY COLUMN `tplante` VARCHAR(15) DEFAULT NULL;",
        "ALTER TABLE `plante` MODIFY COLUMN `tfleur` VARCHAR(15) DEFAULT NULL;",
        "UPDATE `plante` set unit_plante=\"cm\";",
        "UPDATE `plante` set unit_fleur=\"cm\";"}},
      {"1.3", {"ALTER TABLE `plante` ADD COLUMN `temp_mini` REAL AFTER `unit_fleur`;"}},
      {"1.4",
       {"ALTER TABLE `calendrier` ADD COLUMN `idsource` INTEGER AFTER `dmodif`, ADD INDEX (idsource);",
        "DROP INDEX idxhisto ON histo;",
        "ALTER TABLE `histo` ADD INDEX idxhisto (idplante,dhisto);",
        "DROP INDEX idxrempot1 ON rempotage;",
        "ALTER TABLE `rempotage` ADD INDEX idxrempot (idplante,drempot);",
        "ALTER TABLE `plante` ADD COLUMN `empl` INTEGER AFTER `temp_mini`;",
        "INSERT INTO plantes.catculture (libcat) VALUE(\"Emplacement\");"}},
      {"1.5",
       {"ALTER TABLE `plantes`.`floraison` ADD COLUMN `dhampe` DATE NOT NULL DEFAULT 0 AFTER `idplante`, ADD INDEX idxhampe (idplante,dhampe);"}},
      {"1.6",
       {"ALTER TABLE `plantes`.`calendrier` ADD COLUMN `idplante` INTEGER AFTER `idsource`;",
        "ALTER TABLE `plantes`.`plante` ADD COLUMN `raisonsep` INTEGER unsigned AFTER `datsep`;",
        "ALTER TABLE `plantes`.`plante` ADD COLUMN `prixsep` REAL AFTER `raisonsep`;"}},
  };
  return steps;
}

}  // namespace

namespace vd::schema {

// Keeps, in list order, each step whose version compares above fromVersion as plain text: from
// "1.3" it answers the steps of 1.4, 1.5 and 1.6; from "1.6" it answers nothing; from an empty
// text it answers all six.
QList<QStringList> upgradeStepsAfter(const QString& fromVersion) {
  QList<QStringList> out;
  for (const Step& step : upgradeSteps())
    if (QString::compare(fromVersion, QLatin1String(step.version), Qt::CaseSensitive) < 0) out << step.statements;
  return out;
}

// A failing statement that contains ADD COLUMN does not stop the upgrade, for example when the
// column is already present; this also covers the 1.4 and 1.5 statements that add an index in the
// same statement as a column.
bool upgradeFailureIgnored(const QString& statement) { return statement.contains(QLatin1String("ADD COLUMN")); }

}  // namespace vd::schema

// Only ver_bd chooses the steps; the first argument is unused.
bool TData::MajBD(const QString& /*version_bd*/, const QString& ver_bd) {
  // A database made by this start is current whatever the settings file said before.
  if (databaseCreated_) return true;
  for (const QStringList& step : vd::schema::upgradeStepsAfter(ver_bd)) {
    // The script is emptied and refilled for each step, so each version's statements run as one
    // script.
    MyScript1.clear();
    for (const QString& s : step) MyScript1.add(s);
    try {
      MyScript1.execute();
    } catch (const vd::DbError&) {
      // The first failing step ends the upgrade with false; steps already executed are not undone
      // here, and later steps are not tried.
      return false;
    }
  }
  return true;
}

void TData::MyScript1Error(const vd::DbError&, const QString& SQL, vd::ScriptAction& Action) {
  // For a statement accepted by upgradeFailureIgnored the action becomes Continue; for any other
  // statement it is left as it came.
  if (vd::schema::upgradeFailureIgnored(SQL)) Action = vd::ScriptAction::Continue;
}
