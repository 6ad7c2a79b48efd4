/*
 * Turns a statement the server refused into a DbError whose French message names the field by its
 * on-screen label. serverError first pulls the column name out of the server's text with
 * refusedColumn and maps it through the static label table. For a text the code page cannot hold,
 * quotedValue and refusedText rebuild the refused text so that charactersOutsideCodePage can list
 * its characters. The three message builders are also public, so checks made before a statement
 * produce the same wording. Codes not handled here keep the server's own text.
 */
#include "refusedvalue.h"

#include <QHash>
#include <QRegularExpression>
#include <QStringEncoder>

namespace vd {

namespace {

// Server error numbers of a refused value (strict mode).
constexpr unsigned ErDataTooLong = 1406;
constexpr unsigned ErTruncatedWrongValueForField = 1366;
constexpr unsigned WarnDataTruncated = 1265;
constexpr unsigned ErWarnDataOutOfRange = 1264;

// Built once on first call. Keys are lower case because fieldLabel lower-cases the column before
// looking it up. Several columns share one label, such as obs, obspl and obscult, which all read
// "Observations".
const QHash<QString, QString>& labels() {
  static const QHash<QString, QString> l{
      {"lib_fam", "Famille"},
      {"lib_genr", "Genre"},
      {"lib_sg", "Sous-genre"},
      {"esp", "Espèce"},
      {"var", "Variété"},
      {"typ", "Type"},
      {"parents", "Parents"},
      {"habit", "Habitat"},
      {"tplante", "Taille : plante"},
      {"tfleur", "Taille : fleur"},
      {"epflor", "Ep. floraison"},
      {"parf", "Parfumée"},
      {"causesep", "Observations"},
      {"repos", "Repos"},
      {"unit_plante", "Taille : plante"},
      {"unit_fleur", "Taille : fleur"},
      {"obspl", "Observations"},
      {"obscult", "Observations"},
      {"obs", "Observations"},
      {"lien", "Fichier"},
      {"legende", "Légende"},
      {"obsflor", "Observations"},
      {"obsrempot", "Observations"},
      {"obshisto", "Observations"},
      {"nom", "Provenance"},
      {"ad", "Adresse"},
      {"ad2", "Adresse"},
      {"cp", "Code postal"},
      {"ville", "Ville"},
      {"pays", "Pays"},
      {"tel", "Téléphone"},
      {"fax", "Fax"},
      {"email", "E-mail"},
      {"www", "Site web"},
      {"libcat", "Catégorie"},
      {"libcult", "Libellé"},
      {"heure", "Heure"},
      {"titre", "Titre"},
      {"prix", "Prix d'achat"},
      {"prixsep", "Prix vente"},
      {"temp_mini", "Température minimum"},
      {"intrempot", "Interval rempotage"},
      {"support", "Support"},
      // Culture labels, as the exchange file names them.
      {"temp_repos", "Température"},
      {"temp_activ", "Température"},
      {"lum_repos", "Luminosité"},
      {"lum_activ", "Luminosité"},
      {"air_repos", "Aération"},
      {"air_activ", "Aération"},
      {"hygro_repos", "Hygrométrie"},
      {"hygro_activ", "Hygrométrie"},
      {"arros_repos", "Arrosage"},
      {"arros_activ", "Arrosage"},
      {"eng_repos", "Engrais"},
      {"eng_activ", "Engrais"},
  };
  return l;
}

// The column a refusal names: the last quoted name of the server's text ('esp'
// or `plantes`.`plante`.`esp`).
QString refusedColumn(const QString& text) {
  // Only a quoted name followed by " at ", " à " or " a " counts. In `plantes`.`plante`.`esp` at
  // row 1, only `esp` is followed by a space, so esp is the result. The loop keeps the last match.
  static const QRegularExpression quoted(QStringLiteral("[`']([^`']+)[`'] (?:at|à|a) "));
  QString column;
  auto it = quoted.globalMatch(text);
  while (it.hasNext()) column = it.next().captured(1);
  // When no name precedes "at", the last quoted piece of any kind is taken. If there is none, the
  // result is empty and fieldLabel returns it unchanged.
  if (column.isEmpty()) {
    static const QRegularExpression any(QStringLiteral("[`']([^`']+)[`']"));
    auto all = any.globalMatch(text);
    while (all.hasNext()) column = all.next().captured(1);
  }
  return column;
}

// The value as the server quotes it: bytes it cannot show as "\xCE".
QString quotedValue(const QString& text) {
  // The column comes after the value in back quotes, so the last single quote
  // ends the value.
  static const QRegularExpression value(QStringLiteral(": '(.*)'"));
  // Empty when the text has no ": '" part, and the loop below then yields an empty string.
  const QString v = value.match(text).captured(1);
  QByteArray bytes;
  for (int i = 0; i < v.size(); ++i) {
    // An escape is four characters: a backslash, an x and two hex digits. The bound check makes
    // sure both digits exist. Escaped bytes and the UTF-8 of plain characters are gathered
    // together, so a character split into several escapes is decoded whole at the end.
    if (v[i] == '\\' && i + 3 < v.size() && v[i + 1] == 'x') {
      bool ok = false;
      const int b = v.mid(i + 2, 2).toInt(&ok, 16);
      if (ok) {
        bytes.append(char(b));
        // Skips the x and the two digits. The loop's ++i then moves past the last one.
        i += 3;
        continue;
      }
    }
    // A backslash not followed by valid hex is copied as an ordinary character.
    bytes.append(v.mid(i, 1).toUtf8());
  }
  return QString::fromUtf8(bytes);
}

}  // namespace

// Unknown names come back as given, in their original case.
QString fieldLabel(const QString& column) { return labels().value(column.toLower(), column); }

QString charactersOutsideCodePage(const QString& text) {
  QString out;
  // A surrogate pair is taken as one character, so a character beyond U+FFFF is tested and listed
  // whole.
  for (int i = 0; i < text.size();) {
    const int n = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
    const QString c = text.mid(i, n);
    i += n;
    // Replacement characters and characters already listed are skipped, so each character appears
    // only once.
    if (c == QChar(QChar::ReplacementCharacter) || out.contains(c)) continue;
    QStringEncoder cp1252("windows-1252");
    // If the encoder is unavailable, any character below U+0100 is treated as fitting.
    bool fits = c[0].unicode() < 0x100;
    // A fresh encoder is made for each character, so hasError reflects only this one.
    if (cp1252.isValid()) {
      const QByteArray encoded = cp1252.encode(c);
      fits = !cp1252.hasError();
    }
    if (!fits) out += (out.isEmpty() ? "" : " ") + c;
  }
  return out;
}

QString tooLongMessage(const QString& label) {
  return QStringLiteral("Texte trop long pour le champ « %1 » : raccourcissez-le.").arg(label);
}

QString outsideCodePageMessage(const QString& label, const QString& characters) {
  return QStringLiteral(
             "Le champ « %1 » contient des caractères qui ne "
             "peuvent pas être enregistrés%2.")
      .arg(label, characters.isEmpty() ? QString() : " : " + characters);
}

QString wrongValueMessage(const QString& label) {
  return QStringLiteral("Valeur incorrecte pour le champ « %1 ».").arg(label);
}

namespace {

// The parameter the server's quoted start belongs to, or that start alone.
QString refusedText(const QString& text, const QVector<QVariant>& values) {
  // The server quotes only the start of a long text and may end it with "...". That suffix is
  // removed before matching against the parameters.
  QString start = quotedValue(text);
  if (start.endsWith("...")) start.chop(3);
  // The first string parameter that begins with the quoted start is taken as the whole refused
  // text.
  for (const QVariant& v : values)
    if (v.typeId() == QMetaType::QString && v.toString().startsWith(start)) return v.toString();
  return start;
}

}  // namespace

DbError serverError(const QString& text, unsigned code, const QVector<QVariant>& values) {
  const QString label = fieldLabel(refusedColumn(text));
  switch (code) {
    case ErDataTooLong:
      return DbError(tooLongMessage(label), code);
    case ErTruncatedWrongValueForField:
      // Only the "string" form of this refusal, in the English or French text, is a code page
      // problem. Any other form falls through to the wrong-value message.
      if (text.contains("string", Qt::CaseInsensitive) || text.contains("chaîne", Qt::CaseInsensitive)) {
        return DbError(outsideCodePageMessage(label, charactersOutsideCodePage(refusedText(text, values))), code);
      }
      [[fallthrough]];
    case WarnDataTruncated:
    case ErWarnDataOutOfRange:
      return DbError(wrongValueMessage(label), code);
    default:
      // Codes not listed keep the server's text untouched.
      return DbError(text, code);
  }
}

}  // namespace vd
