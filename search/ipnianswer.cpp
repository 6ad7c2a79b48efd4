/*
 * Builds the request addresses for the plant-name index and turns its answers into table rows. A
 * search goes either to the delimited search page or to the JSON API. jsonToDelimited rewrites a
 * JSON answer into the same "%"-separated layout, header line first, so that answerRows reads
 * both. answerRows keeps, for each line, only the positions named in the parsed column map, in map
 * order, with the rank translated.
 */
#include "ipnianswer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrlQuery>

#include "fctdiv.h"

namespace vd::ipni {

namespace {

// Each entry reads "position=name;size". For example, "2=Famille;80" is field 2 of an answer line,
// titled Famille, 80 wide. Positions not listed, such as 1, are never shown.
const char* const kMap[] = {"0=Id;10",          "2=Famille;80",    "3=Sous-famille;80", "4=Genre hybride;80",
                            "5=Genre;80",       "6=Sous-genre;80", "7=Hybride;1",       "8=Espèce;80",
                            "10=Sous-espèce;80", "11=Rang;20",      "12=Auteurs;80",     "18=Nom;80",
                            "19=Référence;80",  "23=Parents;80",   "24=Basionyme;80",   "25=Synonyme;80",
                            "26=Distribution;80"};

// The highest position in kMap. jsonToDelimited writes positions 0 through 26, so each line it
// makes has 27 fields.
constexpr int kLastPosition = 26;

// The whole value is percent-encoded, so an "&", "=" or space typed in a name cannot break the
// query string.
QString encoded(const QString& value) { return QString::fromLatin1(QUrl::toPercentEncoding(value)); }

// The query is joined by hand from already encoded values and parsed in strict mode, so keys keep
// the given order and nothing is encoded twice. For example, "Rosa x" is sent as "Rosa%20x".
QUrl fromParts(const QString& hostSetting, const QString& path, const QList<QPair<QString, QString>>& keys) {
  QStringList pairs;
  for (const auto& [key, value] : keys) pairs << key + "=" + encoded(value);
  return QUrl::fromEncoded((baseAddress(hostSetting) + path + "?" + pairs.join('&')).toUtf8(), QUrl::StrictMode);
}

}  // namespace

QStringList columnMap() {
  QStringList out;
  for (const char* e : kMap) out << QString::fromUtf8(e);
  return out;
}

// The entry is split at the first "=" and the last ";": "2=Famille;80" gives position 2, name
// "Famille" and size 80.
QList<MappedField> parseColumnMap(const QStringList& entries) {
  QList<MappedField> out;
  for (const QString& e : entries) {
    const int eq = e.indexOf('='), semi = e.lastIndexOf(';');
    out.append({e.left(eq).toInt(), e.mid(eq + 1, semi - eq - 1), e.mid(semi + 1).toInt()});
  }
  return out;
}

// Only these four abbreviations become French words; any other rank, even an empty one, comes back
// unchanged.
QString translateRank(const QString& rank) {
  if (rank == "spec.") return QStringLiteral("Espèce");
  if (rank == "subsp.") return QStringLiteral("Sous-espèce");
  if (rank == "var.") return QStringLiteral("Variété");
  if (rank == "f.") return QStringLiteral("Forme");
  return rank;
}

QString baseAddress(const QString& hostSetting) {
  QString h = hostSetting.trimmed();
  while (h.endsWith('/')) h.chop(1);
  return h.contains("://") ? h : "https://" + h;
}

QString hostName(const QString& hostSetting) { return QUrl(baseAddress(hostSetting)).host(); }

// The three record-source flags are always sent as "on", and empty criteria are sent as empty
// values rather than left out.
QUrl delimitedSearchUrl(const QString& hostSetting, const Criteria& c, const QString& format) {
  return fromParts(hostSetting, "/ipni/advPlantNameSearch.do",
                   {{"find_genus", c.genus.trimmed()},
                    {"find_species", c.species.trimmed()},
                    {"find_infraspecies", c.infraspecies.trimmed()},
                    {"find_rankToReturn", c.rank},
                    {"output_format", format},
                    {"find_isAPNIRecord", "on"},
                    {"find_isGCIRecord", "on"},
                    {"find_isIKRecord", "on"}});
}

// Only non-empty criteria enter "q", joined by commas: genus "Rosa" with species "canina" gives
// "genus:Rosa,species:canina". Rank "all" adds no filter.
QUrl jsonSearchUrl(const QString& hostSetting, const Criteria& c) {
  QStringList terms;
  if (!c.genus.trimmed().isEmpty()) terms << "genus:" + c.genus.trimmed();
  if (!c.species.trimmed().isEmpty()) terms << "species:" + c.species.trimmed();
  if (!c.infraspecies.trimmed().isEmpty()) terms << "infraspecies:" + c.infraspecies.trimmed();
  QList<QPair<QString, QString>> keys{{"q", terms.join(',')}};
  if (c.rank == "spec") keys.append(qMakePair(QStringLiteral("f"), QStringLiteral("f_specific")));
  if (c.rank == "infraspec") keys.append(qMakePair(QStringLiteral("f"), QStringLiteral("f_infraspecific")));
  keys.append(qMakePair(QStringLiteral("perPage"), QStringLiteral("500")));
  return fromParts(hostSetting, "/api/1/search", keys);
}

// Both "\n" and "\r\n" line ends are accepted. Only the empty piece after a final line end is
// removed, so blank lines inside the answer stay.
QList<QByteArray> answerLines(const QByteArray& answer) {
  QList<QByteArray> lines = answer.split('\n');
  for (QByteArray& l : lines)
    if (l.endsWith('\r')) l.chop(1);
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  return lines;
}

bool isDelimitedAnswer(const QByteArray& answer) {
  const QList<QByteArray> lines = answerLines(answer);
  return !lines.isEmpty() && lines.first().contains('%');
}

// The first line with at least two fields counts as the header and creates the still empty result;
// each later line becomes a row. A header alone gives an empty list.
std::optional<QList<QStringList>> answerRows(const QByteArray& answer, const QList<MappedField>& map) {
  std::optional<QList<QStringList>> rows;
  QStringList fields;
  for (const QByteArray& line : answerLines(answer)) {
    Decoupe(QString::fromUtf8(line), fields, '%');
    if (fields.size() < 2) break;
    if (!rows) {
      rows.emplace();
      continue;
    }
    QStringList row;
    for (const MappedField& m : map) {
      // value() gives an empty text for a position past the line's last field, so a short line
      // yields empty cells.
      const QString text = fields.value(m.position);
      // Position 11 is the rank column of the map.
      row << (m.position == 11 ? translateRank(text) : text);
    }
    rows->append(row);
  }
  return rows;
}

QString answerRefusal(const QByteArray& answer) {
  // Only a NUL byte is refused; any other answer, even an empty one, gets an empty reason.
  if (answer.contains('\0')) return QStringLiteral("elle contient des caractères nuls");
  return {};
}

// Any result that is not an object rejects the whole answer before a line is written. A missing
// "results" yields only the header line.
QByteArray jsonToDelimited(const QByteArray& json, QString* error) {
  const auto refuse = [error](const QString& why) {
    if (error) *error = why;
    return QByteArray();
  };
  QJsonParseError err;
  const QJsonDocument doc = QJsonDocument::fromJson(json, &err);
  if (err.error != QJsonParseError::NoError) return refuse(QStringLiteral("ce n'est pas du JSON (%1)").arg(err.errorString()));
  if (!doc.isObject()) return refuse(QStringLiteral("ce n'est pas un objet JSON"));
  const QJsonObject root = doc.object();
  const QJsonArray results = root.value("results").toArray();
  for (const QJsonValue& v : results)
    if (!v.isObject()) return refuse(QStringLiteral("un de ses résultats n'est pas un objet JSON"));
  QStringList header;
  // The header is the positions themselves, "0%1%…%26", which answerRows takes as a header of more
  // than two fields.
  for (int i = 0; i <= kLastPosition; ++i) header << QString::number(i);
  QByteArray out = header.join('%').toUtf8() + '\n';
  for (const QJsonValue& v : results) {
    const QJsonObject r = v.toObject();
    QStringList f(kLastPosition + 1);
    // Numbers and strings both become text; a missing key gives an empty text.
    const auto text = [&](const char* key) { return r.value(QLatin1String(key)).toVariant().toString(); };
    f[0] = text("id");
    f[2] = text("family");
    f[5] = text("genus");
    const QJsonValue hybrid = r.value("hybrid");
    // The flag may come as a boolean or as the text "Y". Either way it becomes "Y" or "N", and
    // anything else becomes "N".
    f[7] = (hybrid.isBool() ? hybrid.toBool() : hybrid.toString() == "Y") ? "Y" : "N";
    f[8] = text("species");
    f[10] = text("infraspecies");
    f[11] = text("rank");
    f[12] = text("authors");
    // Without a "name" key, the name is built from genus, species and infraspecies, with doubled
    // spaces squeezed out: "Rosa", "canina", "" gives "Rosa canina".
    f[18] = r.contains("name") ? text("name") : QStringList{f[5], f[8], f[10]}.join(' ').simplified();
    f[19] = text("reference");
    // A "%" or a line break inside a value would shift fields or split the line, so both become
    // spaces.
    for (QString& s : f) s.replace('%', ' ').replace('\n', ' ').remove('\r');
    out += f.join('%').toUtf8() + '\n';
  }
  return out;
}

}  // namespace vd::ipni
