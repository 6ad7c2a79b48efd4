/*
 * Wraps MySQL prepared statements from the C client API: it binds QVariant parameters, executes,
 * and reads every result row back as QVariants typed by each column's kind. Each Statement keeps
 * one Slot per parameter and per result column in its Buffers, and each MYSQL_BIND points into
 * those slots. The slots must therefore stay in place from binding until execute or the fetch loop
 * has finished. Column metadata is read at prepare time and read again when the server's field
 * count changes. StatementCache keeps up to Capacity statements by SQL text, most recently used
 * first, and destroys the least recently used one on overflow.
 */
#include "statement.h"

#include <mysql.h>

#include <QDate>
#include <QDateTime>
#include <cstring>

#include "dberror.h"
#include "dbthread.h"
#include "refusedvalue.h"

namespace vd {

namespace {

// Character set number MySQL reports for binary data; it separates blobs and binary strings from
// text columns.
constexpr unsigned BinaryCharset = 63;

// Storage behind one MYSQL_BIND.
struct Slot {
  // Numbers and dates share one storage; the live member follows the buffer type the bind was
  // given.
  union {
    long long i;
    double d;
    MYSQL_TIME t;
  } num{};
  // Holds text, blob and date-as-text bytes; for results it is sized to the column's longest value
  // before binding.
  QByteArray bytes;
  unsigned long length = 0;
  // Filled by the client library during fetch through the bind's is_null, error and length
  // pointers.
  my_bool isNull = 0;
  my_bool error = 0;
};

void bindParam(MYSQL_BIND& b, Slot& s, const QVariant& v) {
  // Zeroing leaves every pointer the cases below do not set, such as is_null, null.
  std::memset(&b, 0, sizeof b);
  // A value isZeroDate accepts is not sent as NULL: it reaches the date cases below, where an
  // invalid date becomes the text 0000-00-00.
  if (v.isNull() && !isZeroDate(v)) {
    b.buffer_type = MYSQL_TYPE_NULL;
    return;
  }
  switch (v.typeId()) {
    case QMetaType::Bool:
      s.num.i = v.toBool() ? 1 : 0;
      b.buffer_type = MYSQL_TYPE_LONGLONG;
      b.buffer = &s.num.i;
      return;
    case QMetaType::Int: case QMetaType::Long: case QMetaType::LongLong:
    case QMetaType::Short: case QMetaType::SChar: case QMetaType::Char:
      s.num.i = v.toLongLong();
      b.buffer_type = MYSQL_TYPE_LONGLONG;
      b.buffer = &s.num.i;
      return;
    case QMetaType::UInt: case QMetaType::ULong: case QMetaType::ULongLong:
    case QMetaType::UShort: case QMetaType::UChar:
      // Unsigned values keep their bits in the signed slot and is_unsigned marks them, so 2^64-1
      // reaches the server as itself and not as -1.
      s.num.i = static_cast<long long>(v.toULongLong());
      b.buffer_type = MYSQL_TYPE_LONGLONG;
      b.is_unsigned = 1;
      b.buffer = &s.num.i;
      return;
    case QMetaType::Double: case QMetaType::Float:
      s.num.d = v.toDouble();
      b.buffer_type = MYSQL_TYPE_DOUBLE;
      b.buffer = &s.num.d;
      return;
    // Dates travel as text: the embedded server reads MYSQL_TIME parameters as zero dates.
    case QMetaType::QDate: {
      const QDate d = v.toDate();
      s.bytes = d.isValid() ? d.toString(Qt::ISODate).toLatin1() : QByteArray("0000-00-00");
      b.buffer_type = MYSQL_TYPE_STRING;
      break;
    }
    case QMetaType::QDateTime: {
      const QDateTime dt = v.toDateTime();
      s.bytes = dt.isValid() ? dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")).toLatin1()
                             : QByteArray("0000-00-00 00:00:00");
      b.buffer_type = MYSQL_TYPE_STRING;
      break;
    }
    case QMetaType::QTime:
      s.bytes = v.toTime().toString(QStringLiteral("HH:mm:ss.zzz")).toLatin1();
      b.buffer_type = MYSQL_TYPE_STRING;
      break;
    case QMetaType::QByteArray:
      s.bytes = v.toByteArray();
      b.buffer_type = MYSQL_TYPE_BLOB;
      break;
    default:
      s.bytes = v.toString().toUtf8();
      b.buffer_type = MYSQL_TYPE_STRING;
      break;
  }
  // Every byte-based case ends here; the size is given both as buffer_length and through the
  // length pointer.
  s.length = static_cast<unsigned long>(s.bytes.size());
  b.buffer = s.bytes.data();
  b.buffer_length = s.length;
  b.length = &s.length;
}

QDate dateOf(const MYSQL_TIME& t) {
  // The all-zero MySQL date maps to an invalid QDate; for DATETIME columns readValue turns it into
  // an invalid QDateTime.
  return (t.year == 0 && t.month == 0 && t.day == 0) ? QDate() : QDate(int(t.year), int(t.month), int(t.day));
}

// Texts that come back row after row in a column (a family, a genus, a flag) are made once and
// shared by every row that holds them; a column whose texts mostly differ stops being looked up.
class SharedTexts {
 public:
  QString text(const char* bytes, qsizetype size) {
    // Texts over 64 bytes are never shared. Once a column has shown 2048 distinct short texts, its
    // table is dropped and every later text is decoded afresh.
    if (closed_ || size > kLongest) return QString::fromUtf8(bytes, size);
    // fromRawData wraps the fetch buffer for the lookup without copying; a key is copied only when
    // it is inserted.
    if (const auto found = seen_.constFind(QByteArray::fromRawData(bytes, size)); found != seen_.cend())
      return *found;
    QString made = QString::fromUtf8(bytes, size);
    if (seen_.size() < kMostDistinct) seen_.insert(QByteArray(bytes, size), made);
    else close();
    return made;
  }

 private:
  static constexpr qsizetype kLongest = 64;
  static constexpr qsizetype kMostDistinct = 2048;
  void close() {
    closed_ = true;
    seen_.clear();
  }
  QHash<QByteArray, QString> seen_;
  bool closed_ = false;
};

QVariant readValue(const Column& c, const Slot& s, SharedTexts& texts) {
  if (s.isNull) return QVariant();
  switch (c.kind) {
    case FieldKind::Boolean: return QVariant(s.num.i != 0);
    case FieldKind::Integer:
      // Only LONGLONG and BIT columns can hold more than 32 bits; smaller integer types come back
      // as int or uint, so 3 from a SHORT column is int 3.
      if (c.type == MYSQL_TYPE_LONGLONG || c.type == MYSQL_TYPE_BIT)
        return c.isUnsigned() ? QVariant(static_cast<qulonglong>(s.num.i)) : QVariant(qlonglong(s.num.i));
      return c.isUnsigned() ? QVariant(static_cast<uint>(s.num.i)) : QVariant(int(s.num.i));
    case FieldKind::Float: return QVariant(s.num.d);
    case FieldKind::Date: return QVariant(dateOf(s.num.t));
    case FieldKind::DateTime: {
      const QDate d = dateOf(s.num.t);
      if (!d.isValid()) return QVariant(QDateTime());
      // second_part is in microseconds; dividing by 1000 gives the milliseconds QTime keeps, so
      // 123456 becomes 123.
      return QVariant(QDateTime(d, QTime(int(s.num.t.hour), int(s.num.t.minute), int(s.num.t.second),
                                         int(s.num.t.second_part / 1000))));
    }
    case FieldKind::Time:
      // TIME values can pass 24 hours; hours are taken modulo 24, so 25:30:00 reads as 01:30:00.
      return QVariant(QTime(int(s.num.t.hour % 24), int(s.num.t.minute), int(s.num.t.second)));
    case FieldKind::Blob: return QVariant(QByteArray(s.bytes.constData(), qsizetype(s.length)));
    // The String, FixedString and Text kinds are decoded as UTF-8 through the column's shared-text
    // table.
    default: return QVariant(texts.text(s.bytes.constData(), qsizetype(s.length)));
  }
}

// How a column is fetched: numbers and dates in their native form, the rest as bytes.
void bindResult(MYSQL_BIND& b, Slot& s, const Column& c, unsigned long maxLength) {
  std::memset(&b, 0, sizeof b);
  b.is_null = &s.isNull;
  b.error = &s.error;
  b.length = &s.length;
  switch (c.kind) {
    case FieldKind::Boolean: case FieldKind::Integer:
      b.buffer_type = MYSQL_TYPE_LONGLONG;
      b.is_unsigned = c.isUnsigned();
      b.buffer = &s.num.i;
      return;
    case FieldKind::Float:
      b.buffer_type = MYSQL_TYPE_DOUBLE;
      b.buffer = &s.num.d;
      return;
    case FieldKind::Date: case FieldKind::DateTime: case FieldKind::Time:
      b.buffer_type = c.kind == FieldKind::Date ? MYSQL_TYPE_DATE
                      : c.kind == FieldKind::Time ? MYSQL_TYPE_TIME : MYSQL_TYPE_DATETIME;
      b.buffer = &s.num.t;
      return;
    default:
      // max_length comes from the stored result, so each buffer fits the column's longest value.
      // At least one byte is kept so the buffer is real even when every value is empty.
      s.bytes.resize(qsizetype(std::max<unsigned long>(maxLength, 1)));
      b.buffer_type = c.kind == FieldKind::Blob ? MYSQL_TYPE_BLOB : MYSQL_TYPE_STRING;
      b.buffer = s.bytes.data();
      b.buffer_length = static_cast<unsigned long>(s.bytes.size());
      return;
  }
}

QString text(const char* s) { return s ? QString::fromUtf8(s) : QString(); }

}  // namespace

struct Statement::Buffers {
  std::vector<MYSQL_BIND> params, results;
  std::vector<Slot> paramCells, resultCells;
};

Statement::~Statement() = default;

FieldKind fieldKindOf(int type, unsigned flags, unsigned long length, unsigned charsetnr) {
  switch (type) {
    case MYSQL_TYPE_TINY:
      // A TINYINT of display length 1, as TINYINT(1) declares, is read as a boolean.
      return length == 1 ? FieldKind::Boolean : FieldKind::Integer;
    case MYSQL_TYPE_SHORT: case MYSQL_TYPE_LONG: case MYSQL_TYPE_INT24:
    case MYSQL_TYPE_LONGLONG: case MYSQL_TYPE_YEAR: case MYSQL_TYPE_BIT:
      return FieldKind::Integer;
    case MYSQL_TYPE_FLOAT: case MYSQL_TYPE_DOUBLE: case MYSQL_TYPE_DECIMAL: case MYSQL_TYPE_NEWDECIMAL:
      return FieldKind::Float;
    case MYSQL_TYPE_DATE: case MYSQL_TYPE_NEWDATE:
      return FieldKind::Date;
    case MYSQL_TYPE_DATETIME: case MYSQL_TYPE_TIMESTAMP:
      return FieldKind::DateTime;
    case MYSQL_TYPE_TIME:
      return FieldKind::Time;
    case MYSQL_TYPE_TINY_BLOB: case MYSQL_TYPE_MEDIUM_BLOB: case MYSQL_TYPE_LONG_BLOB: case MYSQL_TYPE_BLOB:
      // Blob types with a text character set are TEXT columns and are read as text.
      return charsetnr == BinaryCharset ? FieldKind::Blob : FieldKind::Text;
    case MYSQL_TYPE_STRING:
      // A fixed CHAR column is binary only when it has both the binary character set and
      // BINARY_FLAG.
      return charsetnr == BinaryCharset && (flags & BINARY_FLAG) ? FieldKind::Blob : FieldKind::FixedString;
    default:
      return FieldKind::String;
  }
}

void Statement::Closer::operator()(st_mysql_stmt* s) const {
  // Closing is held to the database thread, like prepare, execute and fetch.
  requireDbThread("Statement::close");
  mysql_stmt_close(s);
}

// Statements are made, run and read on the database thread; the connection hands them there.
Statement::Statement(st_mysql* mysql, const QString& sql)
    : buffers_(std::make_unique<Buffers>()),
      stmt_((requireDbThread("Statement::prepare"), mysql_stmt_init(mysql))) {
  // stmt_ is already constructed here, so its Closer closes the handle even when the prepare below
  // throws.
  if (!stmt_) throw serverError(text(mysql_error(mysql)), mysql_errno(mysql));
  const QByteArray q = sql.toUtf8();
  if (mysql_stmt_prepare(stmt_.get(), q.constData(), static_cast<unsigned long>(q.size())) != 0) fail();
  readColumns();
}

void Statement::fail() const {
  throw serverError(text(mysql_stmt_error(stmt_.get())), mysql_stmt_errno(stmt_.get()));
}

int Statement::paramCount() const { return int(mysql_stmt_param_count(stmt_.get())); }

void Statement::readColumns() {
  MYSQL_RES* meta = mysql_stmt_result_metadata(stmt_.get());
  if (!meta) return;
  const unsigned n = mysql_num_fields(meta);
  const MYSQL_FIELD* f = mysql_fetch_fields(meta);
  for (unsigned i = 0; i < n; ++i) {
    Column c;
    c.name = text(f[i].name);
    c.table = text(f[i].table);
    c.orgTable = text(f[i].org_table);
    c.orgName = text(f[i].org_name);
    c.db = text(f[i].db);
    c.type = f[i].type;
    c.flags = f[i].flags;
    c.length = f[i].length;
    c.decimals = f[i].decimals;
    c.charsetnr = f[i].charsetnr;
    c.kind = fieldKindOf(c.type, c.flags, c.length, c.charsetnr);
    // Text columns report a byte length, counted here at 4 bytes per character: a length of 200
    // gives a size of 50. Binary columns keep the byte count.
    if (c.isText()) c.size = int(c.charsetnr == BinaryCharset ? c.length : c.length / 4);
    columns_ << c;
  }
  mysql_free_result(meta);
}

void Statement::execute(const QVector<QVariant>& values) {
  requireDbThread("Statement::execute");
  const int n = paramCount();
  // The count must match exactly, since every marker the server parsed is bound by position.
  if (n != values.size()) throw DbError(QStringLiteral("Nombre de paramètres incorrect"));
  std::vector<MYSQL_BIND>& binds = buffers_->params;
  std::vector<Slot>& cells = buffers_->paramCells;
  // The slots are rebuilt on each call; the binds point into cells, so cells must not change size
  // until mysql_stmt_execute returns.
  binds.assign(static_cast<size_t>(n), MYSQL_BIND{});
  cells.assign(static_cast<size_t>(n), Slot{});
  for (int i = 0; i < n; ++i) bindParam(binds[size_t(i)], cells[size_t(i)], values[i]);
  if (n > 0 && mysql_stmt_bind_param(stmt_.get(), binds.data()) != 0) fail();
  if (!columns_.isEmpty()) {
    my_bool update = 1;
    // Makes the server fill max_length when the result is stored; fetchAll sizes its text and blob
    // buffers from it.
    mysql_stmt_attr_set(stmt_.get(), STMT_ATTR_UPDATE_MAX_LENGTH, &update);
  }
  if (mysql_stmt_execute(stmt_.get()) != 0)
    throw serverError(text(mysql_stmt_error(stmt_.get())), mysql_stmt_errno(stmt_.get()), values);
}

Rows Statement::fetchAll() {
  requireDbThread("Statement::fetchAll");
  // A statement kept across a change of its tables is prepared again by the server, and its
  // columns may have changed with it.
  if (mysql_stmt_field_count(stmt_.get()) != unsigned(columns_.size())) {
    columns_.clear();
    readColumns();
  }
  Rows out;
  out.columns = columns_;
  if (columns_.isEmpty()) return out;
  // The whole result is stored on the client first, so the row count and max_length are known
  // before binding.
  if (mysql_stmt_store_result(stmt_.get()) != 0) fail();
  // Metadata is taken again after the store, because only now do the fields carry max_length.
  MYSQL_RES* meta = mysql_stmt_result_metadata(stmt_.get());
  const MYSQL_FIELD* f = mysql_fetch_fields(meta);
  const int n = columns_.size();
  std::vector<MYSQL_BIND>& binds = buffers_->results;
  std::vector<Slot>& cells = buffers_->resultCells;
  binds.assign(static_cast<size_t>(n), MYSQL_BIND{});
  cells.assign(static_cast<size_t>(n), Slot{});
  for (int i = 0; i < n; ++i) bindResult(binds[size_t(i)], cells[size_t(i)], columns_[i], f[i].max_length);
  mysql_free_result(meta);
  if (mysql_stmt_bind_result(stmt_.get(), binds.data()) != 0) fail();
  out.rows.reserve(qsizetype(mysql_stmt_num_rows(stmt_.get())));
  // One shared-text table per column, kept only for this fetch, so texts are never shared across
  // two results.
  std::vector<SharedTexts> texts(static_cast<size_t>(n));
  for (;;) {
    const int rc = mysql_stmt_fetch(stmt_.get());
    if (rc == MYSQL_NO_DATA) break;
    if (rc == 1) fail();
    // Each row is a vector of n QVariants in column order, filled in place.
    QVariant* row = out.rows.emplace_back(n).data();
    for (int i = 0; i < n; ++i) row[i] = readValue(columns_[i], cells[size_t(i)], texts[size_t(i)]);
  }
  mysql_stmt_free_result(stmt_.get());
  return out;
}

qint64 Statement::affectedRows() const { return qint64(mysql_stmt_affected_rows(stmt_.get())); }
quint64 Statement::insertId() const { return mysql_stmt_insert_id(stmt_.get()); }

Statement& StatementCache::get(st_mysql* mysql, const QString& sql) {
  if (auto found = bySql_.constFind(sql); found != bySql_.constEnd()) {
    // splice moves the hit to the front without invalidating the list iterators that bySql_ holds.
    entries_.splice(entries_.begin(), entries_, *found);
    return *entries_.front().statement;
  }
  auto statement = std::make_unique<Statement>(mysql, sql);
  entries_.push_front(Entry{sql, std::move(statement)});
  bySql_.insert(sql, entries_.begin());
  // Past Capacity the back entry, the least recently used one, is dropped; the statement just made
  // sits at the front and is never evicted here.
  if (entries_.size() > size_t(Capacity)) {
    bySql_.remove(entries_.back().sql);
    entries_.pop_back();
  }
  return *entries_.front().statement;
}

void StatementCache::drop(const QString& sql) {
  if (auto found = bySql_.find(sql); found != bySql_.end()) {
    // Erasing destroys the Statement, and its Closer requires the calling thread to be the
    // database thread.
    entries_.erase(*found);
    bySql_.erase(found);
  }
}

void StatementCache::clear() {
  bySql_.clear();
  entries_.clear();
}

}  // namespace vd
