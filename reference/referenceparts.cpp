#include "referenceparts.h"

#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>

#include "dataset.h"
#include "formhelpers.h"
#include "picturevalidator.h"
#include "shell.h"

namespace vd {

QFont nodeFont(const QFont& base, int height, bool bold) {
  QFont f = base;
  // The height counts the font's internal leading, about a fifth of it.
  f.setPixelSize(qRound(height * 0.8));
  f.setBold(bold);
  return f;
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

bool hasId(const DataSet& ds, const QString& idField) {
  if (!ds.isActive() || (ds.recNo() < 0 && !ds.isEditing()) || !ds.hasField(idField)) return false;
  const QVariant v = ds.value(idField);
  return !v.isNull() && v.toLongLong() != 0;
}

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
  static const QRegularExpression scheme(QStringLiteral("https?://"), QRegularExpression::CaseInsensitiveOption);
  return QString(address).remove(scheme);
}

}  // namespace vd
