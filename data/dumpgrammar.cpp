/*
 * Reads a copy's text into tokens and accepts only two statement forms, CREATE TABLE and INSERT
 * with literal values, rebuilding each accepted statement in a fixed spelling. The Parser keeps
 * one token of lookahead in tok_: advance() skips blanks and comments and reads the next token,
 * and the grammar methods inspect tok_ and consume it through advance() or the take and expect
 * helpers. Each statement's SQL is written afresh into Statement::sql from decoded tokens, with
 * names rewrapped in backticks and strings requoted by appendString; CREATE TABLE also records
 * each column's lower-cased name and base type. Any text outside the grammar throws DbError
 * quoting up to 60 characters from the refused place.
 */
#include "dumpgrammar.h"

#include <QSet>

#include "dberror.h"

namespace vd::dump {

namespace {

// End marks the end of the text; advance() starts from it, so nothing else ever reads as End.
enum class Tok { Word, Ident, Number, String, Hex, Punct, End };

struct Token {
  Tok kind = Tok::End;
  // at is the token's byte offset, used to quote the text near a refusal.
  QByteArray text;  // a word upper-cased, an identifier or a string decoded, a number as written
  qsizetype at = 0;
};

// ASCII letters, digits and underscore only; a name inside backticks may contain nothing else.
bool isWordChar(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isHexDigit(char c) { return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// The single-quoted literal of our connection's mode: quotes doubled, backslashes escaped.
void appendString(QByteArray& out, const QByteArray& value) {
  out.reserve(out.size() + value.size() + 2);
  out += '\'';
  for (const char c : value) {
    switch (c) {
      case '\'': out += "''"; break;
      case '\\': out += "\\\\"; break;
      case '\0': out += "\\0"; break;
      case '\x1a': out += "\\Z"; break;
      default: out += c;
    }
  }
  out += '\'';
}

// Names were checked to hold only word characters, so no backtick inside needs doubling.
void appendIdent(QByteArray& out, const QByteArray& name) { out += '`' + name + '`'; }

class Parser {
 public:
  // The first token is read at once, so tok_ is valid when statements() starts.
  explicit Parser(const QByteArray& text) : s_(text) { advance(); }

  QList<Statement> statements() {
    QList<Statement> out;
    while (tok_.kind != Tok::End) {
      // Kept so refusals about the whole statement, such as a missing engine, quote its start.
      start_ = tok_.at;
      if (takePunct(';')) continue;  // an empty statement
      if (isWord("CREATE")) out << createTable();
      else if (isWord("INSERT")) out << insert();
      else refuse("instruction inconnue");
      // A statement ends at a semicolon or at the end of the text, so two statements cannot run
      // together.
      if (isPunct(';')) advance();
      else if (tok_.kind != Tok::End) refuse("fin d'instruction attendue");
    }
    return out;
  }

 private:
  // --- reading the text into tokens

  [[noreturn]] void refuseAt(qsizetype at, const QString& why) const {
    const QByteArray near = s_.mid(at, 60).replace('\n', ' ').replace('\r', ' ');
    throw DbError(QStringLiteral("Instruction refusée dans la copie de la base de données : %1 (%2)")
                      .arg(QString::fromUtf8(near).trimmed(), why));
  }
  [[noreturn]] void refuse(const QString& why) const { refuseAt(tok_.at, why); }

  void skipBlankAndComments() {
    for (;;) {
      while (p_ < s_.size() && (s_[p_] == ' ' || s_[p_] == '\t' || s_[p_] == '\n' || s_[p_] == '\r')) ++p_;
      const bool comment = p_ + 1 < s_.size() && s_[p_] == '-' && s_[p_ + 1] == '-' &&
                           (p_ + 2 == s_.size() || s_[p_ + 2] == ' ' || s_[p_ + 2] == '\t' || s_[p_ + 2] == '\n');
      if (!comment) return;
      while (p_ < s_.size() && s_[p_] != '\n') ++p_;
    }
  }

  void advance() {
    skipBlankAndComments();
    // The default is End at the current offset, so a refusal at the end of the text points there.
    tok_ = Token{Tok::End, {}, p_};
    if (p_ >= s_.size()) return;
    const char c = s_[p_];
    if (c == '`') return identifier();
    if (c == '\'') return string();
    // A sign belongs to a number only when a digit or .digit follows, e.g. -3 and +.5 are numbers
    // while a lone - is refused.
    const bool signedNumber = (c == '-' || c == '+') && p_ + 1 < s_.size() &&
                              (isDigit(s_[p_ + 1]) || (s_[p_ + 1] == '.' && p_ + 2 < s_.size() && isDigit(s_[p_ + 2])));
    if (isDigit(c) || signedNumber || (c == '.' && p_ + 1 < s_.size() && isDigit(s_[p_ + 1]))) return number();
    if (isWordChar(c)) {
      const qsizetype b = p_;
      while (p_ < s_.size() && isWordChar(s_[p_])) ++p_;
      // Words are upper-cased so the grammar compares without case, e.g. innodb reads as INNODB.
      tok_ = {Tok::Word, s_.mid(b, p_ - b).toUpper(), b};
      return;
    }
    // Any other character is refused, including a dot not followed by a digit, so a
    // database-qualified name such as a.b never passes.
    if (c == '(' || c == ')' || c == ',' || c == ';' || c == '=') {
      tok_ = {Tok::Punct, QByteArray(1, c), p_++};
      return;
    }
    refuseAt(p_, QStringLiteral("caractère inattendu"));
  }

  void identifier() {
    const qsizetype b = p_++;
    QByteArray name;
    for (;;) {
      if (p_ >= s_.size()) refuseAt(b, QStringLiteral("nom non terminé"));
      if (s_[p_] == '`') {
        // A doubled backtick or a character outside word characters is refused rather than
        // decoded.
        if (p_ + 1 < s_.size() && s_[p_ + 1] == '`') refuseAt(b, QStringLiteral("nom refusé"));
        ++p_;
        break;
      }
      if (!isWordChar(s_[p_])) refuseAt(b, QStringLiteral("nom refusé"));
      name += s_[p_++];
    }
    // An empty name, or one longer than 64 bytes, is refused.
    if (name.isEmpty() || name.size() > 64) refuseAt(b, QStringLiteral("nom refusé"));
    tok_ = {Tok::Ident, name, b};
  }

  void string() {
    const qsizetype b = p_++;
    QByteArray value;
    for (;;) {
      if (p_ >= s_.size()) refuseAt(b, QStringLiteral("texte non terminé"));
      const char c = s_[p_++];
      if (c == '\'') {
        // A doubled quote inside the text stands for one quote.
        if (p_ < s_.size() && s_[p_] == '\'') {
          value += '\'';
          ++p_;
          continue;
        }
        break;
      }
      if (c != '\\') {
        value += c;
        continue;
      }
      if (p_ >= s_.size()) refuseAt(b, QStringLiteral("texte non terminé"));
      const char e = s_[p_++];
      // \% and \_ keep their backslash, so appendString writes them back as \\% and \\_, which the
      // server reads as the same two characters; any other escaped character stands for itself,
      // e.g. \q gives q.
      switch (e) {
        case '0': value += '\0'; break;
        case 'b': value += '\b'; break;
        case 'n': value += '\n'; break;
        case 'r': value += '\r'; break;
        case 't': value += '\t'; break;
        case 'Z': value += '\x1a'; break;
        case '%': value += "\\%"; break;
        case '_': value += "\\_"; break;
        default: value += e;
      }
    }
    tok_ = {Tok::String, value, b};
  }

  void number() {
    const qsizetype b = p_;
    // Hexadecimal literal: 0x followed by at least one hex digit, kept as written.
    if (s_[p_] == '0' && p_ + 1 < s_.size() && (s_[p_ + 1] == 'x' || s_[p_ + 1] == 'X')) {
      p_ += 2;
      const qsizetype digits = p_;
      while (p_ < s_.size() && isHexDigit(s_[p_])) ++p_;
      if (p_ == digits) refuseAt(b, QStringLiteral("nombre refusé"));
      endOfNumber(b);
      tok_ = {Tok::Hex, s_.mid(b, p_ - b), b};
      return;
    }
    // Optional sign, digits, optional fraction and exponent: -1.5e+3, .5 and 7. are read, while 1e
    // with no exponent digits is refused.
    if (s_[p_] == '-' || s_[p_] == '+') ++p_;
    while (p_ < s_.size() && isDigit(s_[p_])) ++p_;
    if (p_ < s_.size() && s_[p_] == '.') {
      ++p_;
      while (p_ < s_.size() && isDigit(s_[p_])) ++p_;
    }
    if (p_ < s_.size() && (s_[p_] == 'e' || s_[p_] == 'E')) {
      ++p_;
      if (p_ < s_.size() && (s_[p_] == '-' || s_[p_] == '+')) ++p_;
      const qsizetype digits = p_;
      while (p_ < s_.size() && isDigit(s_[p_])) ++p_;
      if (p_ == digits) refuseAt(b, QStringLiteral("nombre refusé"));
    }
    endOfNumber(b);
    tok_ = {Tok::Number, s_.mid(b, p_ - b), b};
  }

  // "12abc" would read as a name to the server: a number ends where a name could not go on.
  void endOfNumber(qsizetype b) {
    // e.g. 12abc, 0x1g and 1.2.3 are refused here.
    if (p_ < s_.size() && (isWordChar(s_[p_]) || s_[p_] == '.' || s_[p_] == '$'))
      refuseAt(b, QStringLiteral("nombre refusé"));
  }

  // --- the grammar

  bool isWord(const char* w) const { return tok_.kind == Tok::Word && tok_.text == w; }
  // A Punct token always has one byte of text, so front() is reached only when it exists.
  bool isPunct(char c) const { return tok_.kind == Tok::Punct && tok_.text.front() == c; }
  bool takeWord(const char* w) {
    if (!isWord(w)) return false;
    advance();
    return true;
  }
  bool takePunct(char c) {
    if (!isPunct(c)) return false;
    advance();
    return true;
  }
  void expectWord(const char* w) {
    if (!takeWord(w)) refuse(QStringLiteral("%1 attendu").arg(QLatin1String(w)));
  }
  void expectPunct(char c) {
    if (!takePunct(c)) refuse(QStringLiteral("« %1 » attendu").arg(QLatin1Char(c)));
  }
  QByteArray expectIdent() {
    if (tok_.kind != Tok::Ident) refuse(QStringLiteral("nom attendu"));
    QByteArray name = tok_.text;
    advance();
    return name;
  }
  // With wholeOnly, digits only: signs, fractions and exponents are refused for lengths, counts
  // and precisions.
  QByteArray expectNumber(bool wholeOnly) {
    if (tok_.kind != Tok::Number) refuse(QStringLiteral("nombre attendu"));
    for (const char c : tok_.text)
      if (wholeOnly && !isDigit(c)) refuse(QStringLiteral("nombre entier attendu"));
    QByteArray n = tok_.text;
    advance();
    return n;
  }
  // Character set and collation names.
  QByteArray expectName() {
    if (tok_.kind != Tok::Word) refuse(QStringLiteral("nom attendu"));
    // Lower-cased from the upper-cased word, so UTF8MB4 is written as utf8mb4.
    QByteArray name = tok_.text.toLower();
    advance();
    return name;
  }
  // A literal value: NULL, a number, a string or a hexadecimal value; nothing else.
  void literal(QByteArray& out) {
    switch (tok_.kind) {
      case Tok::Word:
        // NULL is the only word accepted as a value, so functions and expressions are refused.
        if (!isWord("NULL")) refuse(QStringLiteral("seules les valeurs littérales sont admises"));
        out += "NULL";
        break;
      case Tok::Number:
      // Numbers and hexadecimal values go out exactly as written.
      case Tok::Hex: out += tok_.text; break;
      case Tok::String: appendString(out, tok_.text); break;
      default: refuse(QStringLiteral("seules les valeurs littérales sont admises"));
    }
    advance();
  }

  // "INSERT INTO `t`", "CREATE TABLE `t`": the two words and the table's name.
  Statement head(Statement::Kind kind, const char* verb, const char* noun) {
    Statement st;
    st.kind = kind;
    expectWord(verb);
    expectWord(noun);
    const QByteArray table = expectIdent();
    st.table = QString::fromUtf8(table);
    // The rebuilt text starts in a fixed form, e.g. INSERT INTO `t`.
    st.sql = QByteArray(verb) + ' ' + noun + ' ';
    appendIdent(st.sql, table);
    return st;
  }

  Statement insert() {
    Statement st = head(Statement::Insert, "INSERT", "INTO");
    QByteArray& out = st.sql;
    if (takePunct('(')) {
      out += " (";
      do {
        // After a name the output ends in a backtick, after the opening parenthesis it does not,
        // which decides where commas go.
        if (out.endsWith('`')) out += ',';
        appendIdent(out, expectIdent());
      } while (takePunct(','));
      expectPunct(')');
      out += ')';
    }
    expectWord("VALUES");
    out += " VALUES ";
    do {
      // Every row after the first finds the output ending in ), so rows are joined with a comma
      // and a newline.
      if (out.endsWith(')')) out += ",\n";
      expectPunct('(');
      out += '(';
      do {
        if (!out.endsWith('(')) out += ',';
        literal(out);
      } while (takePunct(','));
      expectPunct(')');
      out += ')';
    } while (takePunct(','));
    return st;
  }

  // Base type of a column, in the spelling information_schema uses.
  QString columnType() {
    // The accepted base types; any other, such as ENUM, is refused.
    static const QSet<QByteArray> types = {"TINYINT", "SMALLINT", "MEDIUMINT", "INT", "INTEGER", "BIGINT", "FLOAT",
                                           "DOUBLE", "REAL", "DECIMAL", "NUMERIC", "BIT", "DATE", "DATETIME", "TIME",
                                           "TIMESTAMP", "YEAR", "CHAR", "VARCHAR", "BINARY", "VARBINARY", "TINYTEXT",
                                           "TEXT", "MEDIUMTEXT", "LONGTEXT", "TINYBLOB", "BLOB", "MEDIUMBLOB",
                                           "LONGBLOB"};
    if (tok_.kind != Tok::Word || !types.contains(tok_.text)) refuse(QStringLiteral("type de colonne refusé"));
    QByteArray type = tok_.text;
    advance();
    // Synonyms are mapped so the recorded type matches the server's spelling: INTEGER(11) is
    // written and recorded as int, NUMERIC(10,2) as decimal.
    if (type == "INTEGER") type = "INT";
    if (type == "REAL") type = "DOUBLE";
    if (type == "NUMERIC") type = "DECIMAL";
    return QString::fromLatin1(type.toLower());
  }

  // DEFAULT and ON UPDATE: a literal or the current time, never an expression.
  void defaultValue(QByteArray& out) {
    if (isWord("CURRENT_TIMESTAMP")) {
      advance();
      out += "CURRENT_TIMESTAMP";
      // Optional precision, e.g. CURRENT_TIMESTAMP(3); empty parentheses also pass.
      if (takePunct('(')) {
        out += '(';
        if (tok_.kind == Tok::Number) out += expectNumber(true);
        expectPunct(')');
        out += ')';
      }
      return;
    }
    literal(out);
  }

  void column(Statement& st, QByteArray& out) {
    const QByteArray name = expectIdent();
    appendIdent(out, name);
    const QString type = columnType();
    out += ' ' + type.toLatin1();
    if (takePunct('(')) {
      out += '(' + expectNumber(true);
      if (takePunct(',')) out += ',' + expectNumber(true);
      expectPunct(')');
      out += ')';
    }
    // Recorded before the attributes; the length is not part of the recorded type.
    st.columns << ColumnShape{QString::fromUtf8(name).toLower(), type};
    // Attributes are read in any order and number; the first unknown word ends the loop and is
    // left for createTable, which then expects a comma or ).
    for (;;) {
      if (takeWord("UNSIGNED")) out += " UNSIGNED";
      else if (takeWord("SIGNED")) out += " SIGNED";
      else if (takeWord("ZEROFILL")) out += " ZEROFILL";
      else if (takeWord("NOT")) {
        expectWord("NULL");
        out += " NOT NULL";
      } else if (takeWord("NULL")) out += " NULL";
      else if (takeWord("AUTO_INCREMENT")) out += " AUTO_INCREMENT";
      else if (takeWord("DEFAULT")) {
        out += " DEFAULT ";
        defaultValue(out);
      } else if (takeWord("ON")) {
        expectWord("UPDATE");
        // ON UPDATE accepts only the current time.
        if (!isWord("CURRENT_TIMESTAMP")) refuse(QStringLiteral("seules les valeurs littérales sont admises"));
        out += " ON UPDATE ";
        defaultValue(out);
      } else if (takeWord("CHARACTER")) {
        expectWord("SET");
        out += " CHARACTER SET " + expectName();
      } else if (takeWord("CHARSET")) out += " CHARACTER SET " + expectName();
      else if (takeWord("COLLATE")) out += " COLLATE " + expectName();
      else if (takeWord("COMMENT")) {
        if (tok_.kind != Tok::String) refuse(QStringLiteral("texte attendu"));
        out += " COMMENT ";
        literal(out);
      } else if (takeWord("PRIMARY")) {
        expectWord("KEY");
        out += " PRIMARY KEY";
      } else if (takeWord("UNIQUE")) {
        // KEY is optional after UNIQUE.
        takeWord("KEY");
        out += " UNIQUE KEY";
      } else break;
    }
  }

  void keyParts(QByteArray& out) {
    expectPunct('(');
    out += " (";
    do {
      if (!out.endsWith('(')) out += ',';
      appendIdent(out, expectIdent());
      // A prefix length, e.g. `name`(10).
      if (takePunct('(')) {
        out += '(' + expectNumber(true) + ')';
        expectPunct(')');
      }
      if (takeWord("ASC")) out += " ASC";
      else if (takeWord("DESC")) out += " DESC";
    } while (takePunct(','));
    expectPunct(')');
    out += ')';
  }

  void indexOptions(QByteArray& out) {
    for (;;) {
      if (takeWord("USING")) {
        if (takeWord("BTREE")) out += " USING BTREE";
        else if (takeWord("HASH")) out += " USING HASH";
        else refuse(QStringLiteral("type d'index refusé"));
      } else if (takeWord("COMMENT")) {
        if (tok_.kind != Tok::String) refuse(QStringLiteral("texte attendu"));
        out += " COMMENT ";
        literal(out);
      } else return;
    }
  }

  void key(QByteArray& out) {
    if (takeWord("PRIMARY")) {
      expectWord("KEY");
      out += "PRIMARY KEY";
    } else {
      const bool unique = takeWord("UNIQUE");
      // KEY, INDEX, UNIQUE, UNIQUE KEY and UNIQUE INDEX are accepted, INDEX written as KEY;
      // FOREIGN KEY, CONSTRAINT and others are refused.
      if (!takeWord("KEY") && !takeWord("INDEX") && !unique) refuse(QStringLiteral("définition refusée"));
      out += unique ? "UNIQUE KEY" : "KEY";
      if (tok_.kind == Tok::Ident) {
        out += ' ';
        appendIdent(out, expectIdent());
      }
    }
    // Index options may stand both before and after the key parts.
    indexOptions(out);
    keyParts(out);
    indexOptions(out);
  }

  // Table options: exactly one engine, InnoDB; no file locations, partitions or other engines.
  void tableOptions(QByteArray& out) {
    int engines = 0;
    const auto equals = [this] { takePunct('='); };
    while (tok_.kind == Tok::Word) {
      if (takeWord("ENGINE")) {
        equals();
        // The counter refuses a second ENGINE clause even when it names InnoDB.
        if (!isWord("INNODB") || ++engines > 1) refuse(QStringLiteral("moteur de table refusé"));
        advance();
        out += " ENGINE=InnoDB";
      } else if (takeWord("AUTO_INCREMENT")) {
        equals();
        out += " AUTO_INCREMENT=" + expectNumber(true);
      } else if (takeWord("DEFAULT") || isWord("CHARSET") || isWord("CHARACTER") || isWord("COLLATE")) {
        // CHARSET or CHARACTER SET, either after an optional DEFAULT; the comma expression puts
        // expectWord inside the condition, so CHARACTER without SET is refused there.
        if (takeWord("CHARSET") || (takeWord("CHARACTER") && (expectWord("SET"), true))) {
          equals();
          out += " DEFAULT CHARSET=" + expectName();
        } else {
          expectWord("COLLATE");
          equals();
          out += " COLLATE=" + expectName();
        }
      } else if (takeWord("COMMENT")) {
        equals();
        if (tok_.kind != Tok::String) refuse(QStringLiteral("texte attendu"));
        out += " COMMENT=";
        literal(out);
      } else if (takeWord("ROW_FORMAT")) {
        equals();
        static const QSet<QByteArray> formats = {"DEFAULT", "DYNAMIC", "COMPACT", "REDUNDANT"};
        if (tok_.kind != Tok::Word || !formats.contains(tok_.text)) refuse(QStringLiteral("format refusé"));
        out += " ROW_FORMAT=" + tok_.text;
        advance();
      } else {
        refuse(QStringLiteral("option de table refusée"));
      }
    }
    // A table with no ENGINE clause is refused too, quoting the statement's start.
    if (engines != 1) refuseAt(start_, QStringLiteral("moteur InnoDB attendu"));
  }

  Statement createTable() {
    Statement st = head(Statement::CreateTable, "CREATE", "TABLE");
    QByteArray& out = st.sql;
    expectPunct('(');
    out += " (\n";
    do {
      if (!out.endsWith('\n')) out += ",\n";
      if (tok_.kind == Tok::Ident) column(st, out);
      else key(out);
    } while (takePunct(','));
    expectPunct(')');
    out += "\n)";
    tableOptions(out);
    // A table made only of keys is refused.
    if (st.columns.isEmpty()) refuseAt(start_, QStringLiteral("table sans colonne"));
    return st;
  }

  // A reference: the text must outlive the Parser, which parseStatements keeps for its single
  // call.
  const QByteArray& s_;
  qsizetype p_ = 0;
  qsizetype start_ = 0;
  Token tok_;
};

}  // namespace

// Parses the whole text at once; the first refused token throws, and no statement list is
// returned.
QList<Statement> parseStatements(const QByteArray& text) { return Parser(text).statements(); }

}  // namespace vd::dump
