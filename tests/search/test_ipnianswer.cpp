// The index's addresses and the reading of its answers, without a window.
#include <QtTest>

#include "ipnianswer.h"

using namespace vd::ipni;

class TestIpniAnswer : public QObject {
  Q_OBJECT
 private slots:
  void hostSetting_data();
  void hostSetting();
  void valuesAreEncoded();
  void columnMap();
  void delimitedOrNot_data();
  void delimitedOrNot();
  void jsonOntoTheColumnMap();
};

void TestIpniAnswer::hostSetting_data() {
  QTest::addColumn<QString>("setting");
  QTest::addColumn<QString>("base");
  QTest::addColumn<QString>("host");
  QTest::newRow("bare host") << "www.ipni.org" << "https://www.ipni.org" << "www.ipni.org";
  QTest::newRow("scheme and port") << "http://127.0.0.1:8080/" << "http://127.0.0.1:8080" << "127.0.0.1";
  QTest::newRow("spaces") << "  ipni.example  " << "https://ipni.example" << "ipni.example";
}

void TestIpniAnswer::hostSetting() {
  QFETCH(QString, setting);
  QFETCH(QString, base);
  QFETCH(QString, host);
  QCOMPARE(baseAddress(setting), base);
  QCOMPARE(hostName(setting), host);
}

void TestIpniAnswer::valuesAreEncoded() {
  // What the user types can neither add a key nor change the path.
  const QUrl url = delimitedSearchUrl("www.ipni.org", {"Cattleya&output_format=html", "é x", "a/b?c#d"});
  // The user's "&" and "=" become %26 and %3D, "é" is sent as its UTF-8 bytes, a space as %20, and
  // "/", "?" and "#" are escaped. The fixed keys follow the three values: the rank "all" when none
  // is given, then output_format=delimited and the three record flags.
  QCOMPARE(url.toEncoded(),
           QByteArray("https://www.ipni.org/ipni/advPlantNameSearch.do?find_genus=Cattleya%26output_format%3Dhtml"
                      "&find_species=%C3%A9%20x&find_infraspecies=a%2Fb%3Fc%23d&find_rankToReturn=all"
                      "&output_format=delimited&find_isAPNIRecord=on&find_isGCIRecord=on&find_isIKRecord=on"));
}

void TestIpniAnswer::columnMap() {
  // The delimited line has 27 positions but the map has only 17 fields. Each field carries the
  // position it is read from, so Id is at 0 with size 10 and Distribution is at 26.
  const QList<MappedField> map = parseColumnMap(vd::ipni::columnMap());
  QCOMPARE(map.size(), 17);
  QCOMPARE(map.first().position, 0);
  QCOMPARE(map.first().name, QString("Id"));
  QCOMPARE(map.first().size, 10);
  QCOMPARE(map[6].name, QString("Hybride"));
  QCOMPARE(map[6].size, 1);
  QCOMPARE(map.last().position, 26);
  QCOMPARE(map.last().name, QString("Distribution"));
}

void TestIpniAnswer::delimitedOrNot_data() {
  QTest::addColumn<QByteArray>("answer");
  QTest::addColumn<bool>("delimited");
  // Only a "%"-separated header line makes an answer delimited. A page whose text contains "%" is
  // not delimited, and an empty answer is not either.
  QTest::newRow("header") << QByteArray("Id%Version%Famille\r\n1%2%3\r\n") << true;
  QTest::newRow("page") << QByteArray("<html>\n<p>50% off</p>\n") << false;
  QTest::newRow("empty") << QByteArray() << false;
}

void TestIpniAnswer::delimitedOrNot() {
  QFETCH(QByteArray, answer);
  QFETCH(bool, delimited);
  QCOMPARE(isDelimitedAnswer(answer), delimited);
}

void TestIpniAnswer::jsonOntoTheColumnMap() {
  // The first result has no "name", and the second has a "%" inside its "name", to test both cases
  // on the 27-position layout.
  const QByteArray out = jsonToDelimited(R"({"results": [{"family": "Orchidaceae", "genus": "Laelia",
      "species": "anceps", "infraspecies": "alba", "rank": "var.", "authors": "Lindl.", "hybrid": false},
      {"genus": "Laelia", "species": "x", "hybrid": true, "name": "50% Laelia"}]})");
  const QList<QByteArray> lines = answerLines(out);
  // One header line, then one line for each result.
  QCOMPARE(lines.size(), 3);
  const QList<QByteArray> first = lines[1].split('%');
  QCOMPARE(first.size(), 27);
  QCOMPARE(first[2], QByteArray("Orchidaceae"));
  // A JSON hybrid of false is written as the marker "N", and true is written as "Y".
  QCOMPARE(first[7], QByteArray("N"));
  QCOMPARE(first[10], QByteArray("alba"));
  QCOMPARE(first[11], QByteArray("var."));
  // With no "name", position 18 is built from genus, species and infraspecies; the rank is left
  // out.
  QCOMPARE(first[18], QByteArray("Laelia anceps alba"));
  const QList<QByteArray> second = lines[2].split('%');
  QCOMPARE(second.size(), 27);  // a "%" in a value does not cut it
  QCOMPARE(second[7], QByteArray("Y"));
  // Input that is not JSON gives an empty output, not a header with no rows.
  QVERIFY(jsonToDelimited("<html>").isEmpty());
}

QTEST_MAIN(TestIpniAnswer)
#include "test_ipnianswer.moc"
