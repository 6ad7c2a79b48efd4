// The rowset XML writer and reader, without a database.
#include <QtTest>

#include "rowsetxml.h"

using namespace vd::rowset;

namespace {

// Minimal schema of two columns, esp as text of up to 80 and prix as float, without the extra
// attributes write produces; it checks that the reader accepts a sparser schema.
const QByteArray Head =
    "<xml xmlns:s='uuid:BDC6E3F0-6DA3-11d1-A2A3-00AA00C14882' xmlns:dt='uuid:C2F41010-65B3-11d1-A29F-00AA00C14882'"
    " xmlns:rs='urn:schemas-microsoft-com:rowset' xmlns:z='#RowsetSchema'>\n"
    "  <s:Schema id='RowsetSchema'>\n"
    "    <s:ElementType name='row' content='eltOnly'>\n"
    "      <s:AttributeType name='esp' rs:number='1'>\n"
    "        <s:datatype dt:type='string' dt:maxLength='80'/>\n"
    "      </s:AttributeType>\n"
    "      <s:AttributeType name='prix' rs:number='2'>\n"
    "        <s:datatype dt:type='float' dt:maxLength='8'/>\n"
    "      </s:AttributeType>\n"
    "      <s:extends type='rs:rowbase'/>\n"
    "    </s:ElementType>\n"
    "  </s:Schema>\n";

// Wraps row markup in rs:data and closes the root; there is no XML declaration, so every input
// built with it also tests that one is not required.
QByteArray rowset(const QByteArray& data) { return Head + "  <rs:data>\n" + data + "  </rs:data>\n</xml>\n"; }

}  // namespace

class TestRowsetXml : public QObject {
  Q_OBJECT

 private slots:
  // The layout other installations read: declaration, apostrophes, two-space indent, schema
  // then the row, NULL columns absent.
  void writesTheRowsetLayout() {
    // Each column gives name, type, size, base table and base column, which write turns into
    // maxLength, basetable and basecolumn in the schema.
    const QList<Column> cols{{"esp", ColumnType::Text, 80, "plante", "esp"},
                             {"numpl", ColumnType::UInt32, 0, "plante", "numpl"},
                             {"prix", ColumnType::Double, 0, "plante", "prix"},
                             {"obspl", ColumnType::LongText, 0, "plante", "obspl"}};
    // The one row exercises escaping: the apostrophe becomes &apos;, & < > become entities and
    // double quotes stay as they are inside apostrophe-quoted attributes; the NULL obspl is left
    // out of the row.
    const auto out = write(cols, {Row{{"esp", "l'\"a\" & <b>"}, {"numpl", 12u}, {"prix", 24.5}, {"obspl", QVariant()}}});
    QVERIFY(out);
    // Type mapping shown here: UInt32 becomes ui4 with maxLength 4 and precision 10, Double
    // becomes float with 8 and 15, LongText becomes a long string of maxLength 2147483647; every
    // column is nullable and writeunknown, with basecatalog plantes.
    const QByteArray expected =
        "<?xml version='1.0' encoding='UTF-8'?>\n"
        "<xml xmlns:s='uuid:BDC6E3F0-6DA3-11d1-A2A3-00AA00C14882' xmlns:dt='uuid:C2F41010-65B3-11d1-A29F-00AA00C14882'"
        " xmlns:rs='urn:schemas-microsoft-com:rowset' xmlns:z='#RowsetSchema'>\n"
        "  <s:Schema id='RowsetSchema'>\n"
        "    <s:ElementType name='row' content='eltOnly' rs:updatable='true'>\n"
        "      <s:AttributeType name='esp' rs:number='1' rs:nullable='true' rs:writeunknown='true'"
        " rs:basecatalog='plantes' rs:basetable='plante' rs:basecolumn='esp'>\n"
        "        <s:datatype dt:type='string' rs:dbtype='str' dt:maxLength='80'/>\n"
        "      </s:AttributeType>\n"
        "      <s:AttributeType name='numpl' rs:number='2' rs:nullable='true' rs:writeunknown='true'"
        " rs:basecatalog='plantes' rs:basetable='plante' rs:basecolumn='numpl'>\n"
        "        <s:datatype dt:type='ui4' dt:maxLength='4' rs:precision='10' rs:fixedlength='true'/>\n"
        "      </s:AttributeType>\n"
        "      <s:AttributeType name='prix' rs:number='3' rs:nullable='true' rs:writeunknown='true'"
        " rs:basecatalog='plantes' rs:basetable='plante' rs:basecolumn='prix'>\n"
        "        <s:datatype dt:type='float' dt:maxLength='8' rs:precision='15' rs:fixedlength='true'/>\n"
        "      </s:AttributeType>\n"
        "      <s:AttributeType name='obspl' rs:number='4' rs:nullable='true' rs:writeunknown='true'"
        " rs:basecatalog='plantes' rs:basetable='plante' rs:basecolumn='obspl'>\n"
        "        <s:datatype dt:type='string' rs:dbtype='str' dt:maxLength='2147483647' rs:long='true'/>\n"
        "      </s:AttributeType>\n"
        "      <s:extends type='rs:rowbase'/>\n"
        "    </s:ElementType>\n"
        "  </s:Schema>\n"
        "  <rs:data>\n"
        "    <z:row esp='l&apos;\"a\" &amp; &lt;b&gt;' numpl='12' prix='24.5'/>\n"
        "  </rs:data>\n"
        "</xml>\n";
    // Byte-for-byte comparison, so any change in spacing, attribute order or quoting fails.
    QCOMPARE(*out, expected);
  }

  // Whatever a text holds comes back unchanged, line breaks of rich text included.
  void valuesTravelUnchanged_data() {
    QTest::addColumn<QString>("value");
    QTest::newRow("quotes") << "il a dit \"oui\" et 'non'";
    QTest::newRow("markup") << "<b>&amp;</b> & ; &#65;";
    QTest::newRow("rich text") << "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\r\n\\f0 \\b \"gras\"\\b0\\par\r\n}\r\n";
    QTest::newRow("tabs and lone breaks") << "a\tb\nc\rd";
    QTest::newRow("outer blanks") << "  deux blancs  ";
    QTest::newRow("accents and beyond") << "Tempérée œillet 12 € 兰花 😀";
    QTest::newRow("empty text") << "";
  }
  void valuesTravelUnchanged() {
    QFETCH(QString, value);
    // esp is declared but never given a value, so it must come back among the columns yet stay
    // absent from the row.
    const QList<Column> cols{{"obspl", ColumnType::LongText}, {"esp", ColumnType::Text, 80}};
    const auto out = write(cols, {Row{{"obspl", value}}});
    QVERIFY(out);
    const auto back = read(*out);
    QVERIFY(back);
    QCOMPARE(back->columns, QStringList({"obspl", "esp"}));
    QCOMPARE(back->rows.size(), 1);
    QVERIFY(back->rows[0].contains("obspl"));
    // Carriage returns, lone breaks, tabs and outer blanks must all survive the attribute round
    // trip unchanged.
    QCOMPARE(back->rows[0].value("obspl"), value);
    QVERIFY(!back->rows[0].contains("esp"));  // NULL stays absent
  }

  void refusesCharactersXmlCannotCarry() {
    // U+0001 cannot appear in XML 1.0, so write returns nothing rather than a document the reader
    // would refuse.
    QVERIFY(!write({{"esp", ColumnType::Text, 80}}, {Row{{"esp", QString("a") + QChar(0x01)}}}));
  }

  void numbersKeepTheirValue_data() {
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("decimal") << QVariant(12.5) << "12.5";
    QTest::newRow("negative") << QVariant(-3.25) << "-3.25";
    QTest::newRow("tenth") << QVariant(0.1) << "0.1";
    // A whole value is written without a fraction, 15.0 as "15", and 0.1 as "0.1" rather than a
    // long expansion.
    QTest::newRow("whole") << QVariant(15.0) << "15";
  }
  void numbersKeepTheirValue() {
    QFETCH(QVariant, value);
    QFETCH(QString, text);
    const auto out = write({{"prix", ColumnType::Double}}, {Row{{"prix", value}}});
    QVERIFY(out);
    QVERIFY(out->contains("prix='" + text.toUtf8() + "'"));
    // Exact double equality: the text written must parse back to the same value.
    QCOMPARE(read(*out)->rows[0].value("prix").toDouble(), value.toDouble());
  }

  // What other writers may do differently and still be a rowset.
  void readsOtherWritersRowsets_data() {
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("esp");
    QTest::newRow("no declaration") << rowset("    <z:row esp='a'/>\n") << 1 << "a";
    QTest::newRow("double quotes, tabs, windows lines")
        << QByteArray(rowset("\t\t<z:row esp=\"a\"/>\r\n")).replace("'", "\"") << 1 << "a";
    // A UTF-8 byte order mark before the root is skipped, and é still reads as one character.
    QTest::newRow("utf-8 byte order mark") << "\xEF\xBB\xBF" + rowset("<z:row esp='é'/>") << 1 << "é";
    QTest::newRow("no row") << rowset("") << 0 << "";
    // Both rows are counted, and rows[0] is the first in document order.
    QTest::newRow("two rows, first kept") << rowset("<z:row esp='a'/><z:row esp='b'/>") << 2 << "a";
    // Rows inside rs:insert count as ordinary rows.
    QTest::newRow("row of a pending insert") << rowset("<rs:insert><z:row esp='a'/></rs:insert>") << 1 << "a";
    QTest::newRow("undeclared attribute ignored") << rowset("<z:row esp='a' evil='x'/>") << 1 << "a";
    QTest::newRow("comment after the root") << rowset("<z:row esp='a'/>") + "<!-- fin -->\n" << 1 << "a";
    // rs:name gives the column's name while the row attribute uses the declared name c0, so c0='a'
    // reads back as esp.
    QTest::newRow("renamed column")
        << QByteArray(rowset("<z:row c0='a'/>")).replace("name='esp'", "name='c0' rs:name='esp'") << 1 << "a";
  }
  void readsOtherWritersRowsets() {
    QFETCH(QByteArray, xml);
    QFETCH(int, rows);
    QFETCH(QString, esp);
    const auto set = read(xml);
    QVERIFY(set);
    // Columns come from the schema, so both are listed even when there is no row.
    QCOMPARE(set->columns, QStringList({"esp", "prix"}));
    QCOMPARE(set->rows.size(), rows);
    if (rows) {
      QCOMPARE(set->rows[0].value("esp"), esp);
      // Attributes not declared in the schema are dropped from the row.
      QVERIFY(!set->rows[0].contains("evil"));
    }
  }

  // Outside input: anything but a plain rowset is refused before its content is used.
  void refusesWhatIsNotAPlainRowset_data() {
    QTest::addColumn<QByteArray>("xml");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("blanks") << QByteArray("  \n");
    QTest::newRow("not xml") << QByteArray("lib_fam;lib_genr\nOrchidaceae;Paphiopedilum\n");
    QTest::newRow("other root") << QByteArray("<plante esp='a'/>");
    QTest::newRow("root in a namespace") << QByteArray(rowset("<z:row esp='a'/>")).replace("<xml ", "<xml xmlns='urn:x' ");
    QTest::newRow("no data") << Head + "</xml>";
    QTest::newRow("no schema") << QByteArray(
        "<xml xmlns:rs='urn:schemas-microsoft-com:rowset' xmlns:z='#RowsetSchema'><rs:data><z:row esp='a'/>"
        "</rs:data></xml>");
    // Cuts the document 20 bytes past the schema, so it ends inside the data part.
    QTest::newRow("truncated") << rowset("<z:row esp='a'/>").left(Head.size() + 20);
    QTest::newRow("two roots") << rowset("") + "<xml/>";
    // Any document type declaration is refused, even one that only declares an internal entity.
    QTest::newRow("internal entity")
        << "<!DOCTYPE xml [<!ENTITY e 'Orchidaceae'>]>\n" + rowset("<z:row esp='&e;'/>");
    QTest::newRow("external entity")
        << "<!DOCTYPE xml [<!ENTITY e SYSTEM 'file:///etc/passwd'>]>\n" + rowset("<z:row esp='&e;'/>");
    // Three nested entities would expand to 10 × 10 × 10 = 1000 characters; the document type
    // itself is enough to refuse it.
    QTest::newRow("entity expansion bomb")
        << "<!DOCTYPE xml [<!ENTITY a 'aaaaaaaaaa'><!ENTITY b '&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;'>"
           "<!ENTITY c '&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;'>]>\n" + rowset("<z:row esp='&c;'/>");
    // A document type with no entity used is refused as well.
    QTest::newRow("document type only") << "<!DOCTYPE xml SYSTEM 'http://127.0.0.1:9/rowset.dtd'>\n" + rowset("");
    // &nbsp; is not one of XML's five predefined entities, so the reference is an error.
    QTest::newRow("undeclared entity") << rowset("<z:row esp='&nbsp;'/>");
    // One character past MaxValueChars in a single attribute.
    QTest::newRow("huge attribute") << rowset("<z:row esp='" + QByteArray(MaxValueChars + 1, 'a') + "'/>");
    // The comment alone holds MaxFileBytes blanks, so the whole file is over the limit.
    QTest::newRow("huge file") << rowset("<!--" + QByteArray(MaxFileBytes, ' ') + "--><z:row esp='a'/>");
    // The bytes 0xE9 on their own are not valid UTF-8 in a document declared as UTF-8.
    QTest::newRow("not utf-8") << QByteArray("<?xml version='1.0' encoding='UTF-8'?>") + rowset("<z:row esp='\xE9t\xE9'/>");
  }
  void refusesWhatIsNotAPlainRowset() {
    QFETCH(QByteArray, xml);
    QVERIFY(!read(xml));
  }

  void writtenFileReadsBack() {
    QTemporaryDir dir;
    const QString path = dir.filePath("plante.xml");
    QVERIFY(writeFile(path, {{"esp", ColumnType::Text, 80}}, {Row{{"esp", "rothschildianum"}}}));
    const auto set = readFile(path);
    QVERIFY(set);
    QCOMPARE(set->rows.value(0).value("esp"), QString("rothschildianum"));
    // A missing file gives an empty result, and writing into a folder that does not exist returns
    // false.
    QVERIFY(!readFile(dir.filePath("absent.xml")));
    QVERIFY(!writeFile(dir.filePath("no/such/folder/plante.xml"), {{"esp", ColumnType::Text, 80}}, {}));
  }
};

QTEST_GUILESS_MAIN(TestRowsetXml)
#include "test_rowsetxml.moc"
