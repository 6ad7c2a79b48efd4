/*
 * Helpers shared by the reference editors. familyQuery, genusQuery and subgenusQuery chain the
 * queries through setMaster, and classificationTree lays a DataTree over whichever of them are
 * given. nameEdit and fieldLabel build the form fields, and refuseEmpty stops a post by throwing
 * Abort. hasId and levelRule decide the toolbar buttons from the current rows, while
 * callPlantSheet and closeToPlantSheet reach the plant sheet by its form name.
 */
#include "referenceparts.h"

#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>

#include "dataset.h"
#include "datatree.h"
#include "dberror.h"
#include "formhelpers.h"
#include "picturevalidator.h"
#include "query.h"
#include "services.h"
#include "shell.h"

namespace vd {

QFont nodeFont(const QFont& base, int height, bool bold) {
  QFont f = base;
  // The height counts the font's internal leading, about a fifth of it.
  f.setPixelSize(qRound(height * 0.8));
  f.setBold(bold);
  return f;
}

void familyQuery(Query& qFamille) {
  qFamille.setObjectName("qFamille");
  qFamille.setSql(QStringLiteral("select * from famille order by lib_fam"));
}

void genusQuery(Query& qGenre, DataSet& qFamille) {
  qGenre.setObjectName("qGenre");
  // The :idfamille parameter follows qFamille through setMaster; subgenusQuery does the same with
  // :idgenre and qGenre.
  qGenre.setSql(QStringLiteral("select * from genre where idfamille = :idfamille order by lib_genr"));
  qGenre.setMaster(&qFamille);
}

void subgenusQuery(Query& qSGenre, DataSet& qGenre) {
  qSGenre.setObjectName("qSGenre");
  qSGenre.setSql(QStringLiteral("select * from sousgenre where idgenre = :idgenre order by lib_sg"));
  qSGenre.setMaster(&qGenre);
}

DataTree* classificationTree(DataSet& qFamille, DataSet* qGenre, DataSet* qSGenre) {
  auto* tree = new DataTree;
  tree->setObjectName("DBTreeView1");
  tree->addLevel(&qFamille, "idfamille", {"lib_fam"});
  if (qGenre) tree->addLevel(qGenre, "idgenre", {"lib_genr"});
  if (qSGenre) tree->addLevel(qSGenre, "idsgenre", {"lib_sg"});
  tree->setDrawHook([](TreeNodeLook& n) {
    n.font = nodeFont(n.font, n.level == 0 ? 18 : 16, true);
    // A selected node is white; otherwise the colour is chosen by level, and every node is bold.
    n.colour = n.selected ? QColor(Qt::white) : n.level == 0 ? kNavy : n.level == 1 ? kTeal : kPurple;
  });
  return tree;
}

QLabel* fieldLabel(const QString& text, QWidget* buddy) {
  auto* l = new QLabel(text);
  l->setBuddy(buddy);
  return l;
}

QLineEdit* nameEdit(const QString& objectName) {
  auto* e = new QLineEdit;
  e->setObjectName(objectName);
  e->setValidator(nameValidator(e));
  return e;
}

void refuseEmpty(AppContext& ctx, QLineEdit* field, const QString& message) {
  if (!field->text().trimmed().isEmpty()) return;
  errorBox(*ctx.services->dialogs, message);
  field->setFocus();
  // Thrown from a beforePost handler, it also skips the rest of that handler, for example the
  // SetNull calls in the editors.
  throw Abort();
}

bool hasId(const DataSet& ds, const QString& idField) {
  // No id when the data set is closed, has no current row and no row being edited, or lacks the
  // field. A value that is null or 0 is no id either, so a freshly inserted row with an empty key
  // gives false.
  if (!ds.isActive() || (ds.recNo() < 0 && !ds.isEditing()) || !ds.hasField(idField)) return false;
  const QVariant v = ds.value(idField);
  return !v.isNull() && v.toLongLong() != 0;
}

// Upper levels without ids: everything is off. A row with an id enables the panel, Delete and New.
// A row being inserted enables the panel and Save. No row at all enables New only.
LevelButtons levelRule(bool upperLevelsHaveIds, bool rowHasId, bool inserting) {
  LevelButtons b;
  if (!upperLevelsHaveIds) return b;
  if (rowHasId) {
    b.panel = b.sup = b.nouveau = true;
  } else if (inserting) {
    b.panel = b.save = true;
  } else {
    b.nouveau = true;
  }
  return b;
}

void callPlantSheet(AppContext& ctx, const char* slot) {
  if (!ctx.shell) return;
  if (QWidget* sheet = openForm(ctx.shell->mdiArea(), QStringLiteral("fDetailPl")))
    QMetaObject::invokeMethod(sheet, slot);
}

void closeToPlantSheet(AppContext& ctx, QWidget* form) {
  closeForm(form);
  if (ctx.shell) FormOuverte(ctx.shell->mdiArea(), QStringLiteral("fDetailPl"));
}

QString withoutScheme(const QString& address) {
  // The expression is built once. Every match is removed, not only one at the start.
  static const QRegularExpression scheme(QStringLiteral("https?://"), QRegularExpression::CaseInsensitiveOption);
  return QString(address).remove(scheme);
}

}  // namespace vd
