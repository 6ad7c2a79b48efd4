// The plant exchange file: export, import, and files from elsewhere.
#include "recordsdb.h"

using vd::test::RecordsDb;

namespace {

// RTF with CR LF, double quotes, '&' and angle brackets. The export must write these as
// &#xD;&#xA;, &amp;, &lt; and &gt;, while double quotes stay inside the single-quoted attribute.
const QString Rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\r\n\\f0 Offert par un \"ami\" & voisin <2019>\\par\r\n}\r\n";

// QFINDTESTDATA looks for fixtures/name near the test's source or binary.
QString fixture(const QString& name) { return QFINDTESTDATA("fixtures/" + name); }

}  // namespace

// Tests ExportXMLPlante and ImportXMLPlante against RecordsDb. The dialogs they would show are
// recorded in t_.ts.dialogs and checked instead.
class TestExchange : public QObject {
  Q_OBJECT
  RecordsDb t_;
  // Every file the tests write goes here and is removed with the object.
  QTemporaryDir files_;
  // Ids from makeFamily. They change after every reset, so they are reloaded each time.
  int fam_ = 0, gen_ = 0, sg_ = 0;

  // A plant with a source, some labels, and texts that must travel unchanged.
  int plant(const vd::Params& more = {}) {
    // idprod, tempa, luma, hygroa and support hold ids. The export turns them into names, for
    // example tempa 11 becomes temp_activ='Tempérée chaude' and support 24 becomes
    // support='Ecorce'.
    vd::Params p{{"idfamille", fam_}, {"idgenre", gen_}, {"idsgenre", sg_}, {"esp", "rothschildianum"},
                 {"var", "alba"}, {"numpl", 1}, {"typ", "B"}, {"idprod", 3}, {"tplante", "30-40"},
                 {"tfleur", "12"}, {"habit", "Bornéo, l'île"}, {"parf", "Aucun"}, {"stk", 1}, {"tempa", 11},
                 {"luma", 5}, {"hygroa", 15}, {"support", 24}, {"intrempot", 12}, {"prix", 24.5},
                 {"temp_mini", 15.5}, {"unit_plante", "cm"}, {"obspl", Rtf}, {"obscult", "l'eau \"de pluie\""},
                 {"dacq", QString("2020-01-02")}, {"empl", 30}};
    // Entries in more replace the defaults of the same name. exportWritesTheRow relies on this to
    // set idprod 99.
    p.insert(more);
    return t_.insert("plante", p);
  }

  QString path(const QString& name) { return files_.filePath(name); }

  // Returns an empty string when the export fails, so callers check isEmpty.
  QString exported(int id, const QString& name = "plante.xml") {
    const QString f = path(name);
    return t_.data->ExportXMLPlante(id, f) ? f : QString();
  }

  QVariantMap row(int id) {
    const vd::Rows r = t_.db().query("select * from plante where idplante = :id", {{"id", id}});
    QVariantMap out;
    // With no matching row, value(0).value(i) gives an invalid QVariant, so every column reads as
    // null.
    for (int i = 0; i < r.columns.size(); ++i) out.insert(r.columns[i].name, r.rows.value(0).value(i));
    return out;
  }

  // Returns an empty string when the file cannot be opened.
  QString write(const QString& name, const QByteArray& content) {
    QFile f(path(name));
    if (!f.open(QIODevice::WriteOnly)) return QString();
    f.write(content);
    return f.fileName();
  }

  // A file of our own with the z:row replaced.
  QString withRow(const QString& name, const QByteArray& zrow) {
    // Uses a real export as the template, so the schema part is exactly what the export writes.
    QFile base(exported(plant(), "base.xml"));
    base.open(QIODevice::ReadOnly);
    QByteArray text = base.readAll();
    // from is the four-space-indented z:row; to is just past its "/>\n". This assumes the row sits
    // on one line.
    const int from = text.indexOf("    <z:row"), to = text.indexOf("/>\n", from) + 3;
    text.replace(from, to - from, "    " + zrow + "\n");
    // The template plant is removed, then the family, genus and subgenus are rebuilt with new ids,
    // so the import starts from an empty collection.
    t_.reset();
    makeFamily();
    return write(name, text);
  }

  void makeFamily() {
    fam_ = t_.insert("famille", {{"lib_fam", "Orchidaceae"}});
    gen_ = t_.insert("genre", {{"idfamille", fam_}, {"lib_genr", "Paphiopedilum"}});
    sg_ = t_.insert("sousgenre", {{"idfamille", fam_}, {"idgenre", gen_}, {"lib_sg", "Botanique"}});
  }

 private slots:
  void initTestCase() {
    QVERIFY(files_.isValid());
    t_.open();
  }
  // allow comes before reset so that a refusal left by an earlier test cannot block reset's own
  // inserts.
  void init() {
    t_.allow();
    t_.reset();
    makeFamily();
  }
  // No refusal stays in place after the last test.
  void cleanupTestCase() { t_.allow(); }

  // Names and labels as texts; NULL columns and missing references give no attribute.
  void exportWritesTheRow() {
    // idprod 99 and lumr 999 match no row, so the export must write neither a source name nor a
    // lum_repos attribute.
    const int id = plant({{"idprod", 99}, {"lumr", 999}});
    const QString f = exported(id);
    QVERIFY(!f.isEmpty());
    QFile file(f);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    QVERIFY(text.startsWith("<?xml version='1.0' encoding='UTF-8'?>\n<xml xmlns:s="));
    // The schema declares 35 attribute types.
    QCOMPARE(text.count("<s:AttributeType "), 35);
    // The text between "<z:row " and the first "/>", that is, its attributes.
    const QString zrow = text.section("<z:row ", 1).section("/>", 0, 0);
    // Apostrophes become &apos; and CR LF become character references. dacq and empl, though set,
    // are not exported.
    QCOMPARE(zrow,
             "lib_fam='Orchidaceae' lib_genr='Paphiopedilum' lib_sg='Botanique' esp='rothschildianum' var='alba'"
             " numpl='1' typ='B' habit='Bornéo, l&apos;île' tplante='30-40' tfleur='12' parf='Aucun'"
             " temp_activ='Tempérée chaude' lum_activ='Ombre légère' hygro_activ='Forte' support='Ecorce'"
             " intrempot='12' prix='24.5' unit_plante='cm' temp_mini='15.5'"
             " obspl='{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}&#xD;&#xA;\\f0 Offert par un \"ami\" &amp; voisin &lt;2019&gt;"
             "\\par&#xD;&#xA;}&#xD;&#xA;' obscult='l&apos;eau \"de pluie\"'");
    // An unknown id returns false and must not leave an empty file behind.
    QVERIFY(!t_.data->ExportXMLPlante(id + 1000, path("none.xml")));
    QVERIFY(!QFile::exists(path("none.xml")));
    // A path in a folder that does not exist also returns false.
    QVERIFY(!t_.data->ExportXMLPlante(id, path("no/such/folder.xml")));
  }

  // Into the same database: the next copy of the name, everything found rather than created.
  void roundTripInSameDatabase() {
    const int id = plant();
    const QString f = exported(id);
    // snapshot gives row counts per table, compared before and after.
    const auto before = t_.snapshot();
    const int copy = t_.data->ImportXMLPlante(f);
    QVERIFY(copy > id);
    // Importing into the same database shows no dialog.
    QCOMPARE(t_.ts.dialogs.calls.size(), 0);
    auto after = t_.snapshot();
    QCOMPARE(after["plante"], before["plante"] + 1);
    // Once plante is equal again, one comparison covers every other table.
    after["plante"] = before["plante"];
    QCOMPARE(after, before);  // no genus, subgenus, source or label added
    const QVariantMap a = row(id), b = row(copy);
    // The original has numpl 1, so the copy of the same name takes 2.
    QCOMPARE(b["numpl"].toInt(), 2);
    for (const char* same : {"idfamille", "idgenre", "idsgenre", "esp", "var", "typ", "idprod", "tplante", "tfleur",
                             "habit", "parf", "tempa", "luma", "hygroa", "support", "intrempot", "prix", "temp_mini",
                             "unit_plante", "obspl", "obscult"})
      QVERIFY2(a[same] == b[same], same);
    QCOMPARE(b["obspl"].toString(), Rtf);
    // dacq and empl were set on the original but are not in the file, so they come back null.
    for (const char* empty : {"tempr", "lumr", "parents", "epflor", "unit_fleur", "dacq", "empl", "datsep"})
      QVERIFY2(b[empty].isNull(), empty);
    // stk is 1 on the copy although the file has no stk attribute.
    QCOMPARE(b["stk"].toInt(), 1);
  }

  // Genus and subgenus unknown here: created under the family, and found at the next import.
  void importCreatesGenusAndSubgenus() {
    const QString f = exported(plant());
    t_.reset();
    // The family in capitals still matches the file's 'Orchidaceae', so the import's family lookup
    // ignores case.
    const int fam = t_.insert("famille", {{"lib_fam", "ORCHIDACEAE"}});
    const int id = t_.data->ImportXMLPlante(f);
    QVERIFY(id > 0);
    const int gen = t_.value("select idgenre from genre where idfamille = :f and lib_genr = 'Paphiopedilum'", {{"f", fam}}).toInt();
    const int sg = t_.value("select idsgenre from sousgenre where idfamille = :f and idgenre = :g and lib_sg = 'Botanique'",
                            {{"f", fam}, {"g", gen}}).toInt();
    QVERIFY(gen > 0 && sg > 0);
    const QVariantMap p = row(id);
    QCOMPARE(QList<int>({p["idfamille"].toInt(), p["idgenre"].toInt(), p["idsgenre"].toInt(), p["numpl"].toInt()}),
             QList<int>({fam, gen, sg, 1}));
    // The second import finds the genus and subgenus instead of adding them again, leaving one of
    // each.
    QVERIFY(t_.data->ImportXMLPlante(f) > 0);
    QCOMPARE(t_.count("genre") + t_.count("sousgenre"), 2);
  }

  // An unknown label is added to its category and used; the next import finds it.
  void unknownLabelIsAdded() {
    // 'Ecorce fine' is an unknown support label and 'Marché' an unknown source. Both must be
    // created.
    const QString f = withRow("label.xml", "<z:row lib_fam='Orchidaceae' lib_genr='Paphiopedilum' lib_sg='Botanique'"
                                           " esp='insigne' support='Ecorce fine' eng_repos='Très dilué' nom='Marché'/>");
    const int a = t_.data->ImportXMLPlante(f);
    QVERIFY(a > 0);
    const QVariant label = t_.value("select idlibcult from libculture where cat = 6 and libcult = 'Ecorce fine'");
    QVERIFY(!label.isNull());
    QCOMPARE(row(a)["support"], label);
    // eng_repos fills engr with the id of an existing label.
    QCOMPARE(row(a)["engr"].toInt(), 22);
    const QVariant source = t_.value("select idprod from product where nom = 'Marché'");
    QCOMPARE(row(a)["idprod"], source);
    const int b = t_.data->ImportXMLPlante(f);
    QVERIFY(b > 0);
    QCOMPARE(row(b)["support"], label);
    QCOMPARE(row(b)["idprod"], source);
    // The label and the source were each created only once across the two imports.
    QCOMPARE(t_.count("libculture", "libcult = 'Ecorce fine'") + t_.count("product", "nom = 'Marché'"), 2);
    QCOMPARE(row(b)["numpl"].toInt(), 2);
  }

  // Only the names are needed; what is absent stays empty, with no source or label invented.
  void fileWithoutSomeAttributes() {
    // Only the names, which are all an import needs.
    const QString f = withRow("sparse.xml", "<z:row lib_fam='Orchidaceae' lib_genr='Paphiopedilum' lib_sg='Botanique' esp='insigne'/>");
    const auto before = t_.snapshot();
    const int id = t_.data->ImportXMLPlante(f);
    QVERIFY(id > 0);
    const QVariantMap p = row(id);
    for (const char* empty : {"var", "idprod", "prix", "temp_mini", "intrempot", "tempr", "support", "obspl", "parents"})
      QVERIFY2(p[empty].isNull(), empty);
    // typ is stored as an empty string, not NULL.
    QCOMPARE(p["typ"].toString(), QString(""));
    QCOMPARE(t_.count("product"), before["product"]);
    QCOMPARE(t_.count("libculture"), before["libculture"]);
  }

  // What the import cleans: blank texts, quotes of short texts, zero numbers.
  void importCleansTheRow() {
    // Blank short texts, double quotes in a short text, a zero integer, a zero price, a blank long
    // text, and a quoted long text.
    const QString f = withRow("clean.xml", "<z:row lib_fam='Orchidaceae' lib_genr='Paphiopedilum' lib_sg='Botanique'"
                                           " esp='insigne' var='  ' parents='A &quot;x&quot; B' intrempot='0' prix='0'"
                                           " habit='  ' obscult='&quot;q&quot;'/>");
    const int id = t_.data->ImportXMLPlante(f);
    QVERIFY(id > 0);
    const QVariantMap p = row(id);
    QVERIFY(p["var"].isNull());
    // Double quotes in a short text become single quotes.
    QCOMPARE(p["parents"].toString(), QString("A 'x' B"));
    // A zero integer becomes NULL; a zero price is kept as given.
    QVERIFY(p["intrempot"].isNull());
    QCOMPARE(p["prix"].toDouble(), 0.0);  // decimals are kept as given
    QVERIFY(!p["prix"].isNull());
    QCOMPARE(p["habit"].toString(), QString("  "));  // long texts are not cleaned
    // Long texts keep their double quotes.
    QCOMPARE(p["obscult"].toString(), QString("\"q\""));
  }

  void refusedFiles_data() {
    QTest::addColumn<QByteArray>("content");  // "-" for a file that does not exist
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("message");     // "%1" is the path
    // The message type is compared as an int, via the recorded call.
    const int error = int(vd::MsgType::Error);
    const QString bad = "Fichier XML non conforme : %1";
    // A valid schema declaring the nine attributes the rows below use. Each case adds only its
    // z:row between this head and the tail.
    const QByteArray head = "<xml xmlns:s='uuid:BDC6E3F0-6DA3-11d1-A2A3-00AA00C14882' xmlns:rs='urn:schemas-microsoft-com:rowset'"
                            " xmlns:z='#RowsetSchema'><s:Schema id='RowsetSchema'><s:ElementType name='row'>"
                            "<s:AttributeType name='lib_fam'/><s:AttributeType name='lib_genr'/>"
                            "<s:AttributeType name='esp'/><s:AttributeType name='intrempot'/>"
                            "<s:AttributeType name='tplante'/><s:AttributeType name='lib_sg'/>"
                            "<s:AttributeType name='typ'/><s:AttributeType name='prix'/>"
                            "<s:AttributeType name='temp_mini'/></s:ElementType></s:Schema><rs:data>";
    const QByteArray tail = "</rs:data></xml>";
    QTest::newRow("missing") << QByteArray("-") << error << bad;
    QTest::newRow("empty") << QByteArray() << error << bad;
    QTest::newRow("not xml") << QByteArray("lib_fam=Orchidaceae") << error << bad;
    // The z:row element is never closed.
    QTest::newRow("malformed") << head + "<z:row lib_fam='Orchidaceae'>" + tail << error << bad;
    QTest::newRow("other xml") << QByteArray("<plantes><plante lib_fam='Orchidaceae'/></plantes>") << error << bad;
    // A DTD entity is refused even though its value would name an existing family.
    QTest::newRow("entity declaration")
        << "<!DOCTYPE xml [<!ENTITY f 'Orchidaceae'>]>" + head + "<z:row lib_fam='&f;' esp='a'/>" + tail << error << bad;
    // An external entity must be refused, not read.
    QTest::newRow("external entity")
        << "<!DOCTYPE xml [<!ENTITY f SYSTEM 'file:///etc/hostname'>]>" + head + "<z:row lib_fam='&f;'/>" + tail
        << error << bad;
    // A 70000-character attribute is refused as a malformed file, before any length check on the
    // species.
    QTest::newRow("huge attribute") << head + "<z:row lib_fam='Orchidaceae' esp='" + QByteArray(70000, 'a') + "'/>" + tail
                                    << error << bad;
    // A file with no row is reported as information, not as an error.
    QTest::newRow("no row") << head + tail << int(vd::MsgType::Information) << "Le fichier ne contient aucune fiche";
    QTest::newRow("unknown family") << head + "<z:row lib_fam='Rosaceae' lib_genr='Rosa' esp='canina'/>" + tail
                                    << int(vd::MsgType::Warning) << "Importation impossible, famille inexistante : Rosaceae";
    // Without lib_fam, the message ends with an empty name.
    QTest::newRow("no family") << head + "<z:row lib_genr='Rosa' esp='canina'/>" + tail << int(vd::MsgType::Warning)
                               << "Importation impossible, famille inexistante : ";
    const QString importError = "Erreur lors de l'importation\n";
    // 'Neuf' is a new genus, so every row built on this line reaches the value checks only after
    // the genus lookup.
    const QByteArray row = "<z:row lib_fam='Orchidaceae' lib_genr='Neuf' ";
    const struct {
      const char* name;
      QByteArray attributes;
      QString reason;
    } refusedValues[] = {
        {"interval not a number", "esp='a' intrempot='douze'", "Valeur incorrecte pour le champ « Interval rempotage »."},
        {"interval out of range", "esp='a' intrempot='70000'", "Valeur incorrecte pour le champ « Interval rempotage »."},
        {"text longer than its column", "esp='a' tplante='1234567890123456'",
         "Texte trop long pour le champ « Taille : plante » : raccourcissez-le."},
        {"species longer than its column", "esp='" + QByteArray(81, 'a') + "'",
         "Texte trop long pour le champ « Espèce » : raccourcissez-le."},
        {"species outside the code page", "esp='\xce\xa9mega \xf0\x9f\x8c\xb8'",
         "Le champ « Espèce » contient des caractères qui ne peuvent pas être enregistrés : Ω 🌸."},
        {"genus outside the code page", "lib_sg='\xe2\x88\x9a' esp='a'",
         "Le champ « Sous-genre » contient des caractères qui ne peuvent pas être enregistrés : √."},
        {"price nan", "esp='a' prix='nan'", "Valeur incorrecte pour le champ « Prix d'achat »."},
        {"minimum temperature inf", "esp='a' temp_mini='inf'",
         "Valeur incorrecte pour le champ « Température minimum »."},
        {"minimum temperature -inf", "esp='a' temp_mini='-inf'",
         "Valeur incorrecte pour le champ « Température minimum »."},
        {"unknown type letter", "esp='a' typ='X'", "Valeur incorrecte pour le champ « Type »."},
    };
    // Each of these messages follows the common first line and its line break.
    for (const auto& v : refusedValues)
      QTest::newRow(v.name) << head + row + v.attributes + "/>" + tail << error << importError + v.reason;
    // A species of a single space counts as missing.
    QTest::newRow("no species") << head + "<z:row lib_fam='Orchidaceae' lib_genr='Neuf' esp=' '/>" + tail << error
                                << importError + "Espèce obligatoire";
  }
  // Each refusal shows its message and leaves the database as it was.
  void refusedFiles() {
    QFETCH(QByteArray, content);
    QFETCH(int, type);
    QFETCH(QString, message);
    // "-" maps to a path that is never written.
    const QString f = content == "-" ? path("absent.xml") : write("refused.xml", content);
    const auto before = t_.snapshot();
    // 0 means nothing was imported.
    QCOMPARE(t_.data->ImportXMLPlante(f), 0);
    // Exactly one dialog is shown; "%1" is filled with the file's path.
    QCOMPARE(t_.ts.dialogs.texts(), QStringList{message.contains("%1") ? message.arg(f) : message});
    QCOMPARE(int(t_.ts.dialogs.calls[0].type), type);
    QCOMPARE(t_.snapshot(), before);
    QVERIFY(!t_.db().inTransaction());
  }

  void failedImportLeavesNothing_data() {
    QTest::addColumn<QString>("table");
    QTest::newRow("at the plant") << "plante";
    QTest::newRow("at the labels") << "libculture";
    QTest::newRow("at the source") << "product";
    QTest::newRow("at the subgenus") << "sousgenre";
  }
  // A failure after the genus, subgenus, source or labels were created takes them back too.
  void failedImportLeavesNothing() {
    QFETCH(QString, table);
    // The genus, subgenus, source and both labels are all new, so each is created before the
    // plant.
    const QString f = withRow("new.xml", "<z:row lib_fam='Orchidaceae' lib_genr='Cypripedium' lib_sg='Hybride' esp='x'"
                                         " nom='Nouvelle source' temp_repos='Glaciale' lum_activ='Pénombre'/>");
    const auto before = t_.snapshot();
    // Inserts into the given table are refused, so the import fails at that step after earlier
    // creations.
    t_.refuse("insert", table);
    QCOMPARE(t_.data->ImportXMLPlante(f), 0);
    // The refusal is lifted before any further checks run on the database.
    t_.allow();
    const QStringList messages = t_.ts.dialogs.texts();
    // One dialog only, even though several creations are undone.
    QCOMPARE(messages.size(), 1);
    // The reason follows on the next line.
    QVERIFY2(messages.first().startsWith("Erreur lors de l'importation\n"), qPrintable(messages.first()));
    QCOMPARE(t_.snapshot(), before);
    QVERIFY(!t_.db().inTransaction());
  }

  // A file written by hand from the format's description.
  void handWrittenFileImports() {
    // Read from the fixtures folder, not written by the export.
    const int id = t_.data->ImportXMLPlante(fixture("paphiopedilum.xml"));
    QVERIFY(id > 0);
    QCOMPARE(t_.ts.dialogs.calls.size(), 0);
    const QVariantMap p = row(id);
    // The file's names resolve to the ids made by makeFamily, and numpl is 1 as no other plant of
    // the name exists.
    QCOMPARE(QList<int>({p["idfamille"].toInt(), p["idgenre"].toInt(), p["idsgenre"].toInt(), p["numpl"].toInt()}),
             QList<int>({fam_, gen_, sg_, 1}));
    QCOMPARE(p["esp"].toString(), QString("rothschildianum"));
    QVERIFY(p["var"].isNull());
    QVERIFY(p["parents"].isNull());
    QCOMPARE(p["typ"].toString(), QString("B"));
    QCOMPARE(p["idprod"].toInt(), 3);
    // Entities in the file come back as plain characters.
    QCOMPARE(p["habit"].toString(), QString("Forêts de Bornéo, sur 'calcaire' & humus"));
    QCOMPARE(p["tplante"].toString(), QString("30-40"));
    QCOMPARE(p["intrempot"].toInt(), 12);
    QCOMPARE(p["prix"].toDouble(), 24.5);
    QCOMPARE(p["temp_mini"].toDouble(), 15.5);
    QCOMPARE(p["unit_fleur"].toString(), QString("cm"));
    // arrosa is filled although the exported rows above never set it.
    QCOMPARE(QList<int>({p["tempa"].toInt(), p["luma"].toInt(), p["hygroa"].toInt(), p["arrosa"].toInt()}),
             QList<int>({11, 5, 15, 17}));
    QVERIFY(p["tempr"].isNull() && p["enga"].isNull());
    // The support label is found or created in category 6 with the file's full text.
    QCOMPARE(t_.value("select libcult from libculture where cat = 6 and idlibcult = :i", {{"i", p["support"]}}).toString(),
             QString("Ecorce fine et perlite"));
    QCOMPARE(p["obspl"].toString(),
             QString("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\r\n\\f0\\fs20 Offert par un \\b \"ami\"\\b0 en 2019.\\par\r\n}\r\n"));
    QCOMPARE(p["obscult"].toString(), QString("Arroser avec de l'eau de pluie <20 °C>"));
  }
};

// No widget is used, so the GUI-less main suffices.
QTEST_GUILESS_MAIN(TestExchange)
#include "test_exchange.moc"
