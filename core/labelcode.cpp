/*
 * Builds and reads the text of a pot label's QR code: the "VD:" prefix, the sheet number, a tab,
 * then the single-spaced plant name. Reading accepts the prefix in any case and takes the name as
 * empty when the tab is missing.
 */
#include "labelcode.h"

#include <QStringList>

namespace vd {

namespace {
const QString kPrefix = QStringLiteral("VD:");
}

QString labelPlantName(const QString& genre, const QString& esp, const QString& var) {
  // simplified() drops the spaces left by an empty part, such as a missing variety.
  return (genre + " " + esp + " " + var).simplified();
}

QString labelCodeText(int idplante, const QString& name) {
  return kPrefix + QString::number(idplante) + "\t" + name.simplified();
}

bool isLabelCode(const QString& text) { return text.trimmed().startsWith(kPrefix, Qt::CaseInsensitive); }

std::optional<LabelCode> readLabelCode(const QString& text) {
  const QString t = text.trimmed();
  if (!isLabelCode(t)) return std::nullopt;
  const QString rest = t.mid(kPrefix.size());
  const qsizetype tab = rest.indexOf('\t');
  bool ok = false;
  // "VD:12\tRosa canina" gives 12 and "Rosa canina"; without a tab, all of the remaining text must
  // be the number.
  const int id = rest.left(tab < 0 ? rest.size() : tab).trimmed().toInt(&ok);
  // A number of 0 or below, or text that is not a number, gives no code.
  if (!ok || id <= 0) return std::nullopt;
  return LabelCode{id, tab < 0 ? QString() : rest.mid(tab + 1).simplified()};
}

bool sameLabelName(const QString& a, const QString& b) {
  return a.simplified().compare(b.simplified(), Qt::CaseInsensitive) == 0;
}

}  // namespace vd
