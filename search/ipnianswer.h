#pragma once
// What the plant-name index is asked and how its answers become rows: the request addresses,
// the column map of the delimited answer, and the mapping of the JSON search answer onto it.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <optional>

namespace vd::ipni {

// Which ranks the search returns: "all", "spec" or "infraspec".
struct Criteria {
  QString genus, species, infraspecies;
  QString rank = "all";
};

// One field of the result table: its position in an answer line, its name and size.
struct MappedField {
  int position = 0;
  QString name;
  int size = 0;
};

// The column map entries, "0=Id;10", "2=Famille;80" ...
QStringList columnMap();
QList<MappedField> parseColumnMap(const QStringList& entries);

// "spec." Espèce, "subsp." Sous-espèce, "var." Variété, "f." Forme; any other rank as it is.
QString translateRank(const QString& rank);

// Scheme and host of the index from the setting; a host without scheme is reached over https.
QString baseAddress(const QString& hostSetting);
// The host name for messages.
QString hostName(const QString& hostSetting);

// The advanced plant-name search; `format` is "delimited" or "delimited-classic".
QUrl delimitedSearchUrl(const QString& hostSetting, const Criteria& c, const QString& format = "delimited");
// The JSON search API.
QUrl jsonSearchUrl(const QString& hostSetting, const Criteria& c);

// The answer's lines, without their line ends.
QList<QByteArray> answerLines(const QByteArray& answer);
// True when the first line of the answer is cut by "%", as the delimited layout is.
bool isDelimitedAnswer(const QByteArray& answer);

// The rows of a delimited answer, fields in the order of the map, ranks translated, the header
// line left out. Reading stops at the first line of fewer than two fields; nullopt when the
// header itself has fewer.
std::optional<QList<QStringList>> answerRows(const QByteArray& answer, const QList<MappedField>& map);

// A JSON answer turned into the delimited layout (header line first, "%" between fields), so
// that one reader fills the result table. Empty, with the reason in *error, when the text is
// not a JSON search answer or one of its results is not an object.
QByteArray jsonToDelimited(const QByteArray& json, QString* error = nullptr);

// Why an answer cannot be read at all (a NUL byte: not text), or an empty text.
QString answerRefusal(const QByteArray& answer);

}  // namespace vd::ipni
