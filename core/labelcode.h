#pragma once
// The text a pot label's QR code holds: "VD:" + sheet number, a tab, the plant's name. A phone
// shows it as it is; the program reads it back when a scanner types it.
#include <QString>
#include <optional>

namespace vd {

struct LabelCode {
  int idplante = 0;
  QString name;
};

// Genus, species and variety as the program writes a plant's name, single-spaced.
QString labelPlantName(const QString& genre, const QString& esp, const QString& var);

QString labelCodeText(int idplante, const QString& name);

// True when the text is meant as a label code (starts with "VD:", any case).
bool isLabelCode(const QString& text);
// The sheet number and name of a label code; nothing when the number is missing or not positive.
std::optional<LabelCode> readLabelCode(const QString& text);

// Names compared as a grower reads them: case and spacing do not count.
bool sameLabelName(const QString& a, const QString& b);

}  // namespace vd
