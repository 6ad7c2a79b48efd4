/*
 * Writes and reads a rowset in XML. write builds a schema section that declares each column's
 * type, then a data section with one z:row element per row, where each non-null value is an
 * attribute. writeFile stores the result through QSaveFile. Reader streams the document, refusing
 * document type declarations, entity references, oversized attributes and files over MaxFileBytes.
 * It collects the column names from the schema and maps each row's attributes back to them, and
 * values come back as text.
 */
#include "rowsetxml.h"

#include <QFile>
#include <QLocale>
#include <QSaveFile>
#include <QXmlStreamReader>

namespace vd::rowset {

namespace {

// Reader matches these against namespaceUri, so they must stay equal to the xmlns declarations
// written literally in write.
const QString SchemaNs = QStringLiteral("uuid:BDC6E3F0-6DA3-11d1-A2A3-00AA00C14882");
const QString TypeNs = QStringLiteral("uuid:C2F41010-65B3-11d1-A29F-00AA00C14882");
const QString RowsetNs = QStringLiteral("urn:schemas-microsoft-com:rowset");
const QString RowNs = QStringLiteral("#RowsetSchema");

// XML 1.0 cannot carry these even as character references.
bool isXmlChar(char32_t c) {
  // Surrogates, U+FFFE and U+FFFF fall outside these ranges.
  return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) ||
         (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
}

// Attribute text between apostrophes. Line breaks and tabs become character references,
// otherwise a reader would fold them into spaces and the rich text would not come back intact.
std::optional<QString> escapeAttribute(const QString& value) {
  QString out;
  out.reserve(value.size() + 16);
  for (char32_t c : value.toUcs4()) {
    switch (c) {
      case '&': out += QLatin1String("&amp;"); break;
      case '<': out += QLatin1String("&lt;"); break;
      case '>': out += QLatin1String("&gt;"); break;
      // Attributes are written between apostrophes, so apostrophes are escaped and double quotes
      // are not.
      case '\'': out += QLatin1String("&apos;"); break;
      case '\t': out += QLatin1String("&#x9;"); break;
      case '\n': out += QLatin1String("&#xA;"); break;
      case '\r': out += QLatin1String("&#xD;"); break;
      default:
        // A single unwritable character fails the whole export: write returns nullopt.
        if (!isXmlChar(c)) return std::nullopt;
        out += QString::fromUcs4(&c, 1);
    }
  }
  return out;
}

QString datatype(const Column& c) {
  switch (c.type) {
    case ColumnType::Text:
      return QStringLiteral("dt:type='string' rs:dbtype='str' dt:maxLength='%1'").arg(c.maxLength);
    case ColumnType::FixedText:
      return QStringLiteral("dt:type='string' rs:dbtype='str' dt:maxLength='%1' rs:fixedlength='true'")
          .arg(c.maxLength);
    case ColumnType::LongText:
      // Long text is declared with the largest 32-bit signed length.
      return QStringLiteral("dt:type='string' rs:dbtype='str' dt:maxLength='2147483647' rs:long='true'");
    case ColumnType::UInt16:
      return QStringLiteral("dt:type='ui2' dt:maxLength='2' rs:precision='5' rs:fixedlength='true'");
    case ColumnType::UInt32:
      return QStringLiteral("dt:type='ui4' dt:maxLength='4' rs:precision='10' rs:fixedlength='true'");
    case ColumnType::Int32:
      return QStringLiteral("dt:type='int' dt:maxLength='4' rs:precision='10' rs:fixedlength='true'");
    case ColumnType::Double:
      return QStringLiteral("dt:type='float' dt:maxLength='8' rs:precision='15' rs:fixedlength='true'");
  }
  return {};
}

QString valueText(const Column& c, const QVariant& v) {
  switch (c.type) {
    case ColumnType::UInt16:
    case ColumnType::UInt32:
    case ColumnType::Int32:
      // All three integer types go through toLongLong, which holds every UInt32 value.
      return QString::number(v.toLongLong());
    case ColumnType::Double:
      // The shortest text that reads back to the same double, so 0.1 is written as 0.1. The 'g'
      // format may use an exponent.
      return QString::number(v.toDouble(), 'g', QLocale::FloatingPointShortest);
    default:
      return v.toString();
  }
}

void schema(QString& out, const QList<Column>& columns) {
  out += QLatin1String("  <s:Schema id='RowsetSchema'>\n");
  out += QLatin1String("    <s:ElementType name='row' content='eltOnly' rs:updatable='true'>\n");
  for (int i = 0; i < columns.size(); ++i) {
    const Column& c = columns[i];
    // rs:number counts from 1. Names are inserted as they are, so they must already be valid XML
    // names.
    out += QStringLiteral("      <s:AttributeType name='%1' rs:number='%2' rs:nullable='true'"
                          " rs:writeunknown='true'")
               .arg(c.name)
               .arg(i + 1);
    // Base table attributes appear only for columns that have a base table.
    if (!c.baseTable.isEmpty())
      out += QStringLiteral(" rs:basecatalog='plantes' rs:basetable='%1' rs:basecolumn='%2'")
                 .arg(c.baseTable, c.baseColumn);
    out += QLatin1String(">\n        <s:datatype ") + datatype(c) + QLatin1String("/>\n");
    out += QLatin1String("      </s:AttributeType>\n");
  }
  out += QLatin1String("      <s:extends type='rs:rowbase'/>\n");
  out += QLatin1String("    </s:ElementType>\n");
  out += QLatin1String("  </s:Schema>\n");
}

}  // namespace

std::optional<QByteArray> write(const QList<Column>& columns, const QList<Row>& rows) {
  QString out = QStringLiteral(
      "<?xml version='1.0' encoding='UTF-8'?>\n"
      "<xml xmlns:s='uuid:BDC6E3F0-6DA3-11d1-A2A3-00AA00C14882'"
      " xmlns:dt='uuid:C2F41010-65B3-11d1-A29F-00AA00C14882'"
      " xmlns:rs='urn:schemas-microsoft-com:rowset' xmlns:z='#RowsetSchema'>\n");
  schema(out, columns);
  out += QLatin1String("  <rs:data>\n");
  for (const Row& row : rows) {
    out += QLatin1String("    <z:row");
    for (const Column& c : columns) {
      // Values are looked up by column name, not by position.
      const QVariant v = row.value(c.name);
      if (v.isNull()) continue;  // a NULL column has no attribute
      const auto text = escapeAttribute(valueText(c, v));
      if (!text) return std::nullopt;
      out += QLatin1Char(' ') + c.name + QLatin1String("='") + *text + QLatin1Char('\'');
    }
    out += QLatin1String("/>\n");
  }
  out += QLatin1String("  </rs:data>\n</xml>\n");
  // The whole document is built as one QString and encoded once, matching the UTF-8 declaration.
  return out.toUtf8();
}

bool writeFile(const QString& path, const QList<Column>& columns, const QList<Row>& rows) {
  const auto bytes = write(columns, rows);
  if (!bytes) return false;
  // Written aside and renamed, so a failed export never leaves a truncated file in place.
  QSaveFile f(path);
  if (!f.open(QIODevice::WriteOnly)) return false;
  // A short write discards the temporary file, so the target keeps its previous content.
  if (f.write(*bytes) != bytes->size()) {
    f.cancelWriting();
    return false;
  }
  // commit puts the file in place and reports whether that succeeded.
  return f.commit();
}

namespace {

class Reader {
 public:
  explicit Reader(const QByteArray& xml) : xml_(xml) {}

  std::optional<Rowset> run() {
    // The prologue is read token by token too: a document type declaration must be refused
    // before the parser records any entity it declares.
    while (next() && !xml_.isStartElement()) {
    }
    // A document without any element is refused.
    if (failed_ || !xml_.isStartElement()) return std::nullopt;
    // The root must be an unqualified element named xml.
    if (!xml_.namespaceUri().isEmpty() || xml_.name() != QLatin1String("xml")) return std::nullopt;
    bool sawSchema = false, sawData = false;
    while (next()) {
      // skip, readSchema and readData each consume their own end element, so the next end element
      // seen here belongs to the root.
      if (xml_.isEndElement()) break;  // end of the root
      if (!xml_.isStartElement()) continue;
      if (is(SchemaNs, "Schema")) {
        sawSchema = true;
        if (!readSchema()) return std::nullopt;
      } else if (is(RowsetNs, "data")) {
        sawData = true;
        if (!readData()) return std::nullopt;
      } else if (!skip()) {
        return std::nullopt;
      }
    }
    if (failed_ || xml_.hasError() || !sawSchema || !sawData) return std::nullopt;
    // Nothing may follow the root but comments and white space, and the text must be complete.
    while (!xml_.atEnd()) {
      xml_.readNext();
      if (xml_.tokenType() == QXmlStreamReader::DTD || xml_.isStartElement()) return std::nullopt;
    }
    if (xml_.hasError()) return std::nullopt;
    return std::move(set_);
  }

 private:
  bool is(const QString& ns, const char* name) const {
    return xml_.namespaceUri() == ns && xml_.name() == QLatin1String(name);
  }

  // Next token; refuses document type declarations (and with them every entity declaration)
  // and entity references, and bounds every attribute value.
  bool next() {
    // failed_ sticks: once a token is refused, every later call returns false.
    if (failed_) return false;
    xml_.readNext();
    switch (xml_.tokenType()) {
      case QXmlStreamReader::Invalid:
      case QXmlStreamReader::DTD:
      case QXmlStreamReader::EntityReference:
        failed_ = true;
        return false;
      case QXmlStreamReader::EndDocument:
        return false;
      case QXmlStreamReader::StartElement:
        for (const auto& a : xml_.attributes())
          if (a.value().size() > MaxValueChars) {
            failed_ = true;
            return false;
          }
        return true;
      default:
        return true;
    }
  }

  // Walks to the end of the current element; false on a fault inside it.
  bool skip() {
    // Starts at depth 1 because the element's start has already been read. It returns false if the
    // stream ends or fails before the matching end.
    int depth = 1;
    while (depth > 0 && next()) {
      if (xml_.isStartElement()) ++depth;
      if (xml_.isEndElement()) --depth;
    }
    return depth == 0;
  }

  bool readSchema() {
    int depth = 1;
    while (depth > 0 && next()) {
      // Only AttributeType elements declare columns; nested datatype elements just move the depth.
      if (xml_.isEndElement()) --depth;
      if (!xml_.isStartElement()) continue;
      ++depth;
      if (!is(SchemaNs, "AttributeType")) continue;
      const auto attrs = xml_.attributes();
      const QString name = attrs.value(QLatin1String("name")).toString();
      // A column without a name fails the whole read.
      if (name.isEmpty()) return false;
      // A column whose real name cannot be an XML name is declared under another name.
      const QString real = attrs.value(RowsetNs, QLatin1String("name")).toString();
      set_.columns << (real.isEmpty() ? name : real);
      attrNames_.insert(name, set_.columns.last());
    }
    return depth == 0;
  }

  bool readData() {
    int depth = 1;
    while (depth > 0 && next()) {
      if (xml_.isEndElement()) --depth;
      if (!xml_.isStartElement()) continue;
      ++depth;
      // Only z:row elements become rows; other elements inside data are walked past.
      if (!is(RowNs, "row")) continue;
      QHash<QString, QString> row;
      for (const auto& a : xml_.attributes()) {
        // Attributes in a namespace and attributes not declared in the schema are dropped. A
        // column with no attribute is simply absent from the row.
        if (!a.namespaceUri().isEmpty()) continue;
        const auto it = attrNames_.constFind(a.name().toString());
        if (it != attrNames_.constEnd()) row.insert(*it, a.value().toString());
      }
      set_.rows << row;
    }
    return depth == 0;
  }

  QXmlStreamReader xml_;
  Rowset set_;
  QHash<QString, QString> attrNames_;
  bool failed_ = false;
};

}  // namespace

std::optional<Rowset> read(const QByteArray& xml) {
  // The size is checked before any parsing begins.
  if (xml.size() > MaxFileBytes) return std::nullopt;
  return Reader(xml).run();
}

std::optional<Rowset> readFile(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
  if (f.size() > MaxFileBytes) return std::nullopt;
  // Reads at most one byte over the limit, so a file that grew after the size check is still
  // refused by read.
  return read(f.read(MaxFileBytes + 1));
}

}  // namespace vd::rowset
